// Shader: the names a generated function may not take because some target
// language already gives them a meaning.
#pragma once

#include <string_view>

namespace Vesk::Color::Private
{

// What Name is in one of the target languages (GLSL 4.x, GLSL ES 3.x,
// Vulkan GLSL, HLSL Shader Model 5 and later), as a phrase for an error
// message ("a keyword or reserved word", "a built-in function", "a
// predefined macro"), or nullptr when it is none of them. The union of all
// languages is refused whatever the language asked, since shader code is
// often translated from one to another.
const char* ReservedNameKind(std::string_view Name);

}  // namespace Vesk::Color::Private
