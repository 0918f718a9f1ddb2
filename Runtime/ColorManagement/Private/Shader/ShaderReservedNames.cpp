// The reserved names of the shading languages, as data: one sorted table per
// kind, looked up by binary search.
//
// The tables are the union of the lists the languages publish: the keyword,
// reserved-word and built-in function chapters of the OpenGL Shading
// Language 4.60 (with the Vulkan additions: texture, sampler and
// subpassInput types) and of the OpenGL ES Shading Language 3.20 (with the
// reserved words of the earlier ES versions), and the HLSL reference's
// keywords, reserved words and intrinsic functions through Shader Model 6
// (wave, quad, ray-tracing and packing intrinsics included; every vector
// and matrix type such as float4 or min16float2x3 is spelled out). The
// predefined macros are those of the GLSL preprocessors (GL_ES, VULKAN,
// GL_FRAGMENT_PRECISION_HIGH, ...) and of the HLSL compilers, and the
// generator's own VESKCOLOR_PRECISE. Names that start with "__" or "gl_"
// (and macros with "GL_") are refused by prefix before these tables.
#include "Shader/ShaderReservedNames.h"

#include <algorithm>

namespace Vesk::Color::Private
{

namespace
{

// clang-format off
constexpr std::string_view Keywords[] = {
	"AppendStructuredBuffer", "BlendState", "Buffer", "BuiltInTriangleIntersectionAttributes", "ByteAddressBuffer",
	"CompileShader", "ComputeShader", "ConstantBuffer", "ConsumeStructuredBuffer", "DepthStencilState",
	"DepthStencilView", "DomainShader", "FeedbackTexture2D", "FeedbackTexture2DArray", "GeometryShader", "HullShader",
	"Hullshader", "InputPatch", "LineStream", "NULL", "OutputPatch", "PixelShader", "PointStream", "RWBuffer",
	"RWByteAddressBuffer", "RWStructuredBuffer", "RWTexture1D", "RWTexture1DArray", "RWTexture2D", "RWTexture2DArray",
	"RWTexture2DMS", "RWTexture2DMSArray", "RWTexture3D", "RasterizerOrderedBuffer",
	"RasterizerOrderedByteAddressBuffer", "RasterizerOrderedStructuredBuffer", "RasterizerOrderedTexture1D",
	"RasterizerOrderedTexture1DArray", "RasterizerOrderedTexture2D", "RasterizerOrderedTexture2DArray",
	"RasterizerOrderedTexture3D", "RasterizerState", "RayDesc", "RayQuery", "RaytracingAccelerationStructure",
	"RenderTargetView", "SamplerComparisonState", "SamplerState", "StructuredBuffer", "Texture", "Texture1D",
	"Texture1DArray", "Texture2D", "Texture2DArray", "Texture2DMS", "Texture2DMSArray", "Texture3D", "TextureBuffer",
	"TextureCube", "TextureCubeArray", "TriangleStream", "VertexShader", "active", "asm", "asm_fragment", "atomic_uint",
	"attribute", "auto", "bool", "bool1", "bool1x1", "bool1x2", "bool1x3", "bool1x4", "bool2", "bool2x1", "bool2x2",
	"bool2x3", "bool2x4", "bool3", "bool3x1", "bool3x2", "bool3x3", "bool3x4", "bool4", "bool4x1", "bool4x2", "bool4x3",
	"bool4x4", "break", "buffer", "bvec2", "bvec3", "bvec4", "case", "cast", "catch", "cbuffer", "centroid", "char",
	"class", "coherent", "column_major", "common", "compile", "compile_fragment", "const", "const_cast", "continue",
	"default", "delete", "discard", "dmat2", "dmat2x2", "dmat2x3", "dmat2x4", "dmat3", "dmat3x2", "dmat3x3", "dmat3x4",
	"dmat4", "dmat4x2", "dmat4x3", "dmat4x4", "do", "double", "double1", "double1x1", "double1x2", "double1x3",
	"double1x4", "double2", "double2x1", "double2x2", "double2x3", "double2x4", "double3", "double3x1", "double3x2",
	"double3x3", "double3x4", "double4", "double4x1", "double4x2", "double4x3", "double4x4", "dvec2", "dvec3", "dvec4",
	"dword", "dword1", "dword1x1", "dword1x2", "dword1x3", "dword1x4", "dword2", "dword2x1", "dword2x2", "dword2x3",
	"dword2x4", "dword3", "dword3x1", "dword3x2", "dword3x3", "dword3x4", "dword4", "dword4x1", "dword4x2", "dword4x3",
	"dword4x4", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "external", "false", "filter", "fixed",
	"flat", "float", "float1", "float16_t", "float16_t1", "float16_t1x1", "float16_t1x2", "float16_t1x3",
	"float16_t1x4", "float16_t2", "float16_t2x1", "float16_t2x2", "float16_t2x3", "float16_t2x4", "float16_t3",
	"float16_t3x1", "float16_t3x2", "float16_t3x3", "float16_t3x4", "float16_t4", "float16_t4x1", "float16_t4x2",
	"float16_t4x3", "float16_t4x4", "float1x1", "float1x2", "float1x3", "float1x4", "float2", "float2x1", "float2x2",
	"float2x3", "float2x4", "float3", "float32_t", "float32_t1", "float32_t1x1", "float32_t1x2", "float32_t1x3",
	"float32_t1x4", "float32_t2", "float32_t2x1", "float32_t2x2", "float32_t2x3", "float32_t2x4", "float32_t3",
	"float32_t3x1", "float32_t3x2", "float32_t3x3", "float32_t3x4", "float32_t4", "float32_t4x1", "float32_t4x2",
	"float32_t4x3", "float32_t4x4", "float3x1", "float3x2", "float3x3", "float3x4", "float4", "float4x1", "float4x2",
	"float4x3", "float4x4", "float64_t", "float64_t1", "float64_t1x1", "float64_t1x2", "float64_t1x3", "float64_t1x4",
	"float64_t2", "float64_t2x1", "float64_t2x2", "float64_t2x3", "float64_t2x4", "float64_t3", "float64_t3x1",
	"float64_t3x2", "float64_t3x3", "float64_t3x4", "float64_t4", "float64_t4x1", "float64_t4x2", "float64_t4x3",
	"float64_t4x4", "for", "friend", "fvec2", "fvec3", "fvec4", "fxgroup", "globallycoherent", "goto", "groupshared",
	"half", "half1", "half1x1", "half1x2", "half1x3", "half1x4", "half2", "half2x1", "half2x2", "half2x3", "half2x4",
	"half3", "half3x1", "half3x2", "half3x3", "half3x4", "half4", "half4x1", "half4x2", "half4x3", "half4x4", "highp",
	"hvec2", "hvec3", "hvec4", "if", "iimage1D", "iimage1DArray", "iimage2D", "iimage2DArray", "iimage2DMS",
	"iimage2DMSArray", "iimage2DRect", "iimage3D", "iimageBuffer", "iimageCube", "iimageCubeArray", "image1D",
	"image1DArray", "image2D", "image2DArray", "image2DMS", "image2DMSArray", "image2DRect", "image3D", "imageBuffer",
	"imageCube", "imageCubeArray", "in", "indices", "inline", "inout", "input", "int", "int1", "int16_t", "int16_t1",
	"int16_t1x1", "int16_t1x2", "int16_t1x3", "int16_t1x4", "int16_t2", "int16_t2x1", "int16_t2x2", "int16_t2x3",
	"int16_t2x4", "int16_t3", "int16_t3x1", "int16_t3x2", "int16_t3x3", "int16_t3x4", "int16_t4", "int16_t4x1",
	"int16_t4x2", "int16_t4x3", "int16_t4x4", "int1x1", "int1x2", "int1x3", "int1x4", "int2", "int2x1", "int2x2",
	"int2x3", "int2x4", "int3", "int32_t", "int32_t1", "int32_t1x1", "int32_t1x2", "int32_t1x3", "int32_t1x4",
	"int32_t2", "int32_t2x1", "int32_t2x2", "int32_t2x3", "int32_t2x4", "int32_t3", "int32_t3x1", "int32_t3x2",
	"int32_t3x3", "int32_t3x4", "int32_t4", "int32_t4x1", "int32_t4x2", "int32_t4x3", "int32_t4x4", "int3x1", "int3x2",
	"int3x3", "int3x4", "int4", "int4x1", "int4x2", "int4x3", "int4x4", "int64_t", "int64_t1", "int64_t1x1",
	"int64_t1x2", "int64_t1x3", "int64_t1x4", "int64_t2", "int64_t2x1", "int64_t2x2", "int64_t2x3", "int64_t2x4",
	"int64_t3", "int64_t3x1", "int64_t3x2", "int64_t3x3", "int64_t3x4", "int64_t4", "int64_t4x1", "int64_t4x2",
	"int64_t4x3", "int64_t4x4", "interface", "invariant", "isampler1D", "isampler1DArray", "isampler2D",
	"isampler2DArray", "isampler2DMS", "isampler2DMSArray", "isampler2DRect", "isampler3D", "isamplerBuffer",
	"isamplerCube", "isamplerCubeArray", "isubpassInput", "isubpassInputMS", "itexture1D", "itexture1DArray",
	"itexture2D", "itexture2DArray", "itexture2DMS", "itexture2DMSArray", "itexture2DRect", "itexture3D",
	"itextureBuffer", "itextureCube", "itextureCubeArray", "ivec2", "ivec3", "ivec4", "layout", "line", "lineadj",
	"linear", "long", "lowp", "mat2", "mat2x2", "mat2x3", "mat2x4", "mat3", "mat3x2", "mat3x3", "mat3x4", "mat4",
	"mat4x2", "mat4x3", "mat4x4", "matrix", "mediump", "min10float", "min10float1", "min10float1x1", "min10float1x2",
	"min10float1x3", "min10float1x4", "min10float2", "min10float2x1", "min10float2x2", "min10float2x3", "min10float2x4",
	"min10float3", "min10float3x1", "min10float3x2", "min10float3x3", "min10float3x4", "min10float4", "min10float4x1",
	"min10float4x2", "min10float4x3", "min10float4x4", "min12int", "min12int1", "min12int1x1", "min12int1x2",
	"min12int1x3", "min12int1x4", "min12int2", "min12int2x1", "min12int2x2", "min12int2x3", "min12int2x4", "min12int3",
	"min12int3x1", "min12int3x2", "min12int3x3", "min12int3x4", "min12int4", "min12int4x1", "min12int4x2",
	"min12int4x3", "min12int4x4", "min16float", "min16float1", "min16float1x1", "min16float1x2", "min16float1x3",
	"min16float1x4", "min16float2", "min16float2x1", "min16float2x2", "min16float2x3", "min16float2x4", "min16float3",
	"min16float3x1", "min16float3x2", "min16float3x3", "min16float3x4", "min16float4", "min16float4x1", "min16float4x2",
	"min16float4x3", "min16float4x4", "min16int", "min16int1", "min16int1x1", "min16int1x2", "min16int1x3",
	"min16int1x4", "min16int2", "min16int2x1", "min16int2x2", "min16int2x3", "min16int2x4", "min16int3", "min16int3x1",
	"min16int3x2", "min16int3x3", "min16int3x4", "min16int4", "min16int4x1", "min16int4x2", "min16int4x3",
	"min16int4x4", "min16uint", "min16uint1", "min16uint1x1", "min16uint1x2", "min16uint1x3", "min16uint1x4",
	"min16uint2", "min16uint2x1", "min16uint2x2", "min16uint2x3", "min16uint2x4", "min16uint3", "min16uint3x1",
	"min16uint3x2", "min16uint3x3", "min16uint3x4", "min16uint4", "min16uint4x1", "min16uint4x2", "min16uint4x3",
	"min16uint4x4", "mutable", "namespace", "new", "noinline", "nointerpolation", "noperspective", "operator", "out",
	"output", "packed", "packoffset", "partition", "pass", "patch", "payload", "pixelfragment", "point", "precise",
	"precision", "primitives", "private", "protected", "public", "readonly", "register", "reinterpret_cast", "resource",
	"restrict", "return", "row_major", "sample", "sampler", "sampler1D", "sampler1DArray", "sampler1DArrayShadow",
	"sampler1DShadow", "sampler2D", "sampler2DArray", "sampler2DArrayShadow", "sampler2DMS", "sampler2DMSArray",
	"sampler2DRect", "sampler2DRectShadow", "sampler2DShadow", "sampler3D", "sampler3DRect", "samplerBuffer",
	"samplerCUBE", "samplerCube", "samplerCubeArray", "samplerCubeArrayShadow", "samplerCubeShadow",
	"samplerExternalOES", "samplerShadow", "sampler_state", "shared", "short", "signed", "sizeof", "smooth", "snorm",
	"stateblock", "stateblock_state", "static", "static_cast", "string", "struct", "subpassInput", "subpassInputMS",
	"subroutine", "superp", "switch", "tbuffer", "technique", "technique10", "technique11", "template", "texture",
	"texture1D", "texture1DArray", "texture2D", "texture2DArray", "texture2DMS", "texture2DMSArray", "texture2DRect",
	"texture3D", "textureBuffer", "textureCube", "textureCubeArray", "this", "throw", "triangle", "triangleadj", "true",
	"try", "typedef", "typename", "uimage1D", "uimage1DArray", "uimage2D", "uimage2DArray", "uimage2DMS",
	"uimage2DMSArray", "uimage2DRect", "uimage3D", "uimageBuffer", "uimageCube", "uimageCubeArray", "uint", "uint1",
	"uint16_t", "uint16_t1", "uint16_t1x1", "uint16_t1x2", "uint16_t1x3", "uint16_t1x4", "uint16_t2", "uint16_t2x1",
	"uint16_t2x2", "uint16_t2x3", "uint16_t2x4", "uint16_t3", "uint16_t3x1", "uint16_t3x2", "uint16_t3x3",
	"uint16_t3x4", "uint16_t4", "uint16_t4x1", "uint16_t4x2", "uint16_t4x3", "uint16_t4x4", "uint1x1", "uint1x2",
	"uint1x3", "uint1x4", "uint2", "uint2x1", "uint2x2", "uint2x3", "uint2x4", "uint3", "uint32_t", "uint32_t1",
	"uint32_t1x1", "uint32_t1x2", "uint32_t1x3", "uint32_t1x4", "uint32_t2", "uint32_t2x1", "uint32_t2x2",
	"uint32_t2x3", "uint32_t2x4", "uint32_t3", "uint32_t3x1", "uint32_t3x2", "uint32_t3x3", "uint32_t3x4", "uint32_t4",
	"uint32_t4x1", "uint32_t4x2", "uint32_t4x3", "uint32_t4x4", "uint3x1", "uint3x2", "uint3x3", "uint3x4", "uint4",
	"uint4x1", "uint4x2", "uint4x3", "uint4x4", "uint64_t", "uint64_t1", "uint64_t1x1", "uint64_t1x2", "uint64_t1x3",
	"uint64_t1x4", "uint64_t2", "uint64_t2x1", "uint64_t2x2", "uint64_t2x3", "uint64_t2x4", "uint64_t3", "uint64_t3x1",
	"uint64_t3x2", "uint64_t3x3", "uint64_t3x4", "uint64_t4", "uint64_t4x1", "uint64_t4x2", "uint64_t4x3",
	"uint64_t4x4", "uniform", "union", "unorm", "unsigned", "usampler1D", "usampler1DArray", "usampler2D",
	"usampler2DArray", "usampler2DMS", "usampler2DMSArray", "usampler2DRect", "usampler3D", "usamplerBuffer",
	"usamplerCube", "usamplerCubeArray", "using", "usubpassInput", "usubpassInputMS", "utexture1D", "utexture1DArray",
	"utexture2D", "utexture2DArray", "utexture2DMS", "utexture2DMSArray", "utexture2DRect", "utexture3D",
	"utextureBuffer", "utextureCube", "utextureCubeArray", "uvec2", "uvec3", "uvec4", "varying", "vec2", "vec3", "vec4",
	"vector", "vertexfragment", "vertices", "virtual", "void", "volatile", "while", "writeonly",
};

// Built-in functions of GLSL and HLSL together, in the byte order that operator< gives
// std::string_view: digits, then capitals, then '_', then small letters. That is why
// "WorldToObject4x3" comes before "abort", and "atan2" lies between "atan" and "atanh". An
// editor's sort that ignores case would give another order and stop the build. The table also
// holds "uintBitsToFloat" and "asfloat", which FloatLiteral writes through FDialect's FromBits for
// infinities and NaNs; a declaration that hid one of them would change what those literals mean. A
// dialect with another bit cast needs its name here too.
constexpr std::string_view BuiltinFunctions[] = {
	"AcceptHitAndEndSearch", "AllMemoryBarrier", "AllMemoryBarrierWithGroupSync", "CallShader",
	"CheckAccessFullyMapped", "D3DCOLORtoUBYTE4", "DeviceMemoryBarrier", "DeviceMemoryBarrierWithGroupSync",
	"DispatchMesh", "DispatchRaysDimensions", "DispatchRaysIndex", "EmitStreamVertex", "EmitVertex", "EndPrimitive",
	"EndStreamPrimitive", "EvaluateAttributeAtSample", "EvaluateAttributeCentroid", "EvaluateAttributeSnapped",
	"GeometryIndex", "GetAttributeAtVertex", "GetRenderTargetSampleCount", "GetRenderTargetSamplePosition",
	"GroupMemoryBarrier", "GroupMemoryBarrierWithGroupSync", "HitKind", "IgnoreHit", "InstanceID", "InstanceIndex",
	"InterlockedAdd", "InterlockedAnd", "InterlockedCompareExchange", "InterlockedCompareStore", "InterlockedExchange",
	"InterlockedMax", "InterlockedMin", "InterlockedOr", "InterlockedXor", "NonUniformResourceIndex",
	"ObjectRayDirection", "ObjectRayOrigin", "ObjectToWorld", "ObjectToWorld3x4", "ObjectToWorld4x3", "PrimitiveIndex",
	"Process2DQuadTessFactorsAvg", "Process2DQuadTessFactorsMax", "Process2DQuadTessFactorsMin",
	"ProcessIsolineTessFactors", "ProcessQuadTessFactorsAvg", "ProcessQuadTessFactorsMax", "ProcessQuadTessFactorsMin",
	"ProcessTriTessFactorsAvg", "ProcessTriTessFactorsMax", "ProcessTriTessFactorsMin", "QuadAll", "QuadAny",
	"QuadReadAcrossDiagonal", "QuadReadAcrossX", "QuadReadAcrossY", "QuadReadLaneAt", "RayFlags", "RayTCurrent",
	"RayTMin", "ReportHit", "SetMeshOutputCounts", "TraceRay", "WaveActiveAllEqual", "WaveActiveAllTrue",
	"WaveActiveAnyTrue", "WaveActiveBallot", "WaveActiveBitAnd", "WaveActiveBitOr", "WaveActiveBitXor",
	"WaveActiveCountBits", "WaveActiveMax", "WaveActiveMin", "WaveActiveProduct", "WaveActiveSum", "WaveGetLaneCount",
	"WaveGetLaneIndex", "WaveIsFirstLane", "WaveMatch", "WaveMultiPrefixBitAnd", "WaveMultiPrefixBitOr",
	"WaveMultiPrefixBitXor", "WaveMultiPrefixCountBits", "WaveMultiPrefixProduct", "WaveMultiPrefixSum",
	"WavePrefixCountBits", "WavePrefixProduct", "WavePrefixSum", "WaveReadLaneAt", "WaveReadLaneFirst",
	"WorldRayDirection", "WorldRayOrigin", "WorldToObject", "WorldToObject3x4", "WorldToObject4x3", "abort", "abs",
	"acos", "acosh", "all", "allInvocations", "allInvocationsEqual", "and", "any", "anyInvocation", "asdouble",
	"asfloat", "asfloat16", "asin", "asinh", "asint", "asint16", "asuint", "asuint16", "atan", "atan2", "atanh",
	"atomicAdd", "atomicAnd", "atomicCompSwap", "atomicCounter", "atomicCounterAdd", "atomicCounterAnd",
	"atomicCounterCompSwap", "atomicCounterDecrement", "atomicCounterExchange", "atomicCounterIncrement",
	"atomicCounterMax", "atomicCounterMin", "atomicCounterOr", "atomicCounterSubtract", "atomicCounterXor",
	"atomicExchange", "atomicMax", "atomicMin", "atomicOr", "atomicXor", "barrier", "bitCount", "bitfieldExtract",
	"bitfieldInsert", "bitfieldReverse", "ceil", "clamp", "clip", "cos", "cosh", "countbits", "cross", "dFdx",
	"dFdxCoarse", "dFdxFine", "dFdy", "dFdyCoarse", "dFdyFine", "ddx", "ddx_coarse", "ddx_fine", "ddy", "ddy_coarse",
	"ddy_fine", "degrees", "determinant", "distance", "dot", "dot2add", "dot4add_i8packed", "dot4add_u8packed", "dst",
	"equal", "errorf", "exp", "exp2", "f16tof32", "f32tof16", "faceforward", "findLSB", "findMSB", "firstbithigh",
	"firstbitlow", "floatBitsToInt", "floatBitsToUint", "floor", "fma", "fmod", "frac", "fract", "frexp", "ftransform",
	"fwidth", "fwidthCoarse", "fwidthFine", "greaterThan", "greaterThanEqual", "groupMemoryBarrier", "imageAtomicAdd",
	"imageAtomicAnd", "imageAtomicCompSwap", "imageAtomicExchange", "imageAtomicMax", "imageAtomicMin", "imageAtomicOr",
	"imageAtomicXor", "imageLoad", "imageSamples", "imageSize", "imageStore", "imulExtended", "intBitsToFloat",
	"interpolateAtCentroid", "interpolateAtOffset", "interpolateAtSample", "inverse", "inversesqrt", "isfinite",
	"isinf", "isnan", "ldexp", "length", "lerp", "lessThan", "lessThanEqual", "lit", "log", "log10", "log2", "mad",
	"matrixCompMult", "max", "memoryBarrier", "memoryBarrierAtomicCounter", "memoryBarrierBuffer", "memoryBarrierImage",
	"memoryBarrierShared", "min", "mix", "mod", "modf", "msad4", "mul", "noise", "noise1", "noise2", "noise3", "noise4",
	"normalize", "not", "notEqual", "or", "outerProduct", "packDouble2x32", "packHalf2x16", "packSnorm2x16",
	"packSnorm4x8", "packUnorm2x16", "packUnorm4x8", "pack_clamp_s8", "pack_clamp_u8", "pack_s8", "pack_u8", "pow",
	"printf", "radians", "rcp", "reflect", "refract", "reversebits", "round", "roundEven", "rsqrt", "saturate",
	"select", "shadow1D", "shadow1DLod", "shadow1DProj", "shadow1DProjLod", "shadow2D", "shadow2DLod", "shadow2DProj",
	"shadow2DProjLod", "sign", "sin", "sincos", "sinh", "smoothstep", "sqrt", "step", "subpassLoad", "tan", "tanh",
	"tex1D", "tex1Dbias", "tex1Dgrad", "tex1Dlod", "tex1Dproj", "tex2D", "tex2Dbias", "tex2Dgrad", "tex2Dlod",
	"tex2Dproj", "tex3D", "tex3Dbias", "tex3Dgrad", "tex3Dlod", "tex3Dproj", "texCUBE", "texCUBEbias", "texCUBEgrad",
	"texCUBElod", "texCUBEproj", "texelFetch", "texelFetchOffset", "texture", "texture1D", "texture1DLod",
	"texture1DProj", "texture1DProjLod", "texture2D", "texture2DGradEXT", "texture2DLod", "texture2DLodEXT",
	"texture2DProj", "texture2DProjGradEXT", "texture2DProjLod", "texture2DProjLodEXT", "texture3D", "texture3DLod",
	"texture3DProj", "texture3DProjLod", "textureCube", "textureCubeGradEXT", "textureCubeLod", "textureCubeLodEXT",
	"textureGather", "textureGatherOffset", "textureGatherOffsets", "textureGrad", "textureGradOffset", "textureLod",
	"textureLodOffset", "textureOffset", "textureProj", "textureProjGrad", "textureProjGradOffset", "textureProjLod",
	"textureProjLodOffset", "textureProjOffset", "textureQueryLevels", "textureQueryLod", "textureSamples",
	"textureSize", "transpose", "trunc", "uaddCarry", "uintBitsToFloat", "umulExtended", "unpackDouble2x32",
	"unpackHalf2x16", "unpackSnorm2x16", "unpackSnorm4x8", "unpackUnorm2x16", "unpackUnorm4x8", "unpack_s8s16",
	"unpack_s8s32", "unpack_u8u16", "unpack_u8u32", "usubBorrow",
};

// Names the preprocessor acts on before the compiler sees any declaration. VESKCOLOR_PRECISE must
// match the spelling that FDialect puts in Precise for Glsl and GlslEs, so rename both together.
// "defined" is an operator of #if and not a macro, but it can't serve as a macro name either, so
// it is kept with them. In byte order '_' follows the capitals and precedes the small letters,
// which puts the "__" names after "VULKAN" and before "defined", and "__hlsl_dx_compiler" after
// "__VERSION__".
constexpr std::string_view PredefinedMacros[] = {
	"D3DX", "D3DX_VERSION", "DIRECT3D", "DIRECT3D_VERSION", "GL_ES", "GL_FRAGMENT_PRECISION_HIGH", "GL_SPIRV",
	"GL_compatibility_profile", "GL_core_profile", "VESKCOLOR_PRECISE", "VULKAN", "__COUNTER__", "__DATE__",
	"__DXC_VERSION_COMMITS", "__DXC_VERSION_MAJOR", "__DXC_VERSION_MINOR", "__DXC_VERSION_RELEASE", "__FILE__",
	"__HLSL_ENABLE_16_BIT", "__HLSL_VERSION", "__LINE__", "__SHADER_STAGE_AMPLIFICATION", "__SHADER_STAGE_COMPUTE",
	"__SHADER_STAGE_DOMAIN", "__SHADER_STAGE_GEOMETRY", "__SHADER_STAGE_HULL", "__SHADER_STAGE_LIBRARY",
	"__SHADER_STAGE_MESH", "__SHADER_STAGE_PIXEL", "__SHADER_STAGE_VERTEX", "__SHADER_TARGET_MAJOR",
	"__SHADER_TARGET_MINOR", "__SHADER_TARGET_STAGE", "__TIME__", "__VERSION__", "__hlsl_dx_compiler", "__spirv__",
	"defined",
};

// clang-format on

static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords)), "Keywords sorted for binary search");
// The check uses the same default operator< as the search in Contains, so the two can't disagree
// about the order. If Contains is ever given a comparison of its own, for example one that ignores
// case, these assertions must take the same one. Only neighbours that descend are rejected: a name
// entered twice in one table still passes, and does no harm to the search. A name may also stand
// in two tables, as "texture" does in Keywords and here, since each table is sorted and searched
// on its own.
static_assert(std::is_sorted(std::begin(BuiltinFunctions), std::end(BuiltinFunctions)),
              "BuiltinFunctions sorted for binary search");
// An entry added at the wrong place fails the build here. Without the check it would show only as
// a name that is sometimes not found, because a binary search over an unsorted range may discard
// the half that holds the name. For example, "VULKAN" placed before "VESKCOLOR_PRECISE" is
// rejected, since 'E' sorts before 'U' at the second letter. A new table needs an assertion of its
// own, as nothing in Contains tests the order at run time.
static_assert(std::is_sorted(std::begin(PredefinedMacros), std::end(PredefinedMacros)),
              "PredefinedMacros sorted for binary search");

// Tells whether Name is an entry of Table. The table is taken by reference to an array so that
// Count is deduced and std::begin and std::end know its bounds; a plain pointer would lose the
// length. Each table length gets its own instance, and adding an entry needs no change here. Table
// must be sorted by operator<, which the assertions above establish for the three tables. Name
// needs no terminating null, because the comparison goes by the length of the view.
template <std::size_t Count>
bool Contains(const std::string_view (&Table)[Count], std::string_view Name)
{
	// The search halves the range until it reaches the first entry not less than Name, then
	// accepts only if Name is not less than that entry, which means the two are equal. A longer or
	// shorter name is therefore no match: "lerp2" sorts after "lerp" and before "lessThan", so the
	// search stops at "lessThan" and returns false. Letter case counts as well: "sampler" is a
	// keyword here, "Sampler" is not. The cost stays small, at most six halvings for the 38
	// entries of PredefinedMacros.
	return std::binary_search(std::begin(Table), std::end(Table), Name);
}

}  // namespace

// Returns what kind of reserved name Name is, or nullptr when no table holds it. The tables are
// tried one after the other and the first hit decides the answer. No language is passed in, so a
// name reserved in one language is reported for all of them: "lerp" is found although only HLSL
// has it, and "mix" although only GLSL does. A name that passes can thus be kept when the same
// conversion is written in another language. The result points to a string literal, which lives as
// long as the library is loaded and must not be freed.
const char* ReservedNameKind(std::string_view Name)
{
	// Keywords go first, which matters for the names that are also in BuiltinFunctions, such as
	// "texture", "texture2D" and "textureCube": they are types in one language or version and
	// functions in another. They are reported as keywords, the stricter of the two, since a
	// keyword can't be declared as an identifier at all. Swapping the first two tests would leave
	// the same names reserved but change the wording for these.
	if (Contains(Keywords, Name))
	{
		// The phrase carries its own article, like the two below, so it can follow "is" in a
		// message without further editing. A new kind should keep that form.
		return "a keyword or reserved word";
	}
	// Reached only by names that are not keywords. "lerp" is one: in Keywords it falls between
	// "layout" and "line" and isn't found, and the search here then finds it between "length" and
	// "lessThan".
	if (Contains(BuiltinFunctions, Name))
	{
		// Some languages let a declaration hide or overload a built-in, but GLSL ES 3.00 forbids
		// it, and the answer here follows the strictest case.
		return "a built-in function";
	}
	// The three tables have no macro name in common, so this test could stand anywhere in the
	// sequence without changing a result. It compares whole names only. A macro that a compiler
	// predefines under a name not listed here isn't recognised, so support for another compiler
	// may call for new entries.
	if (Contains(PredefinedMacros, Name))
	{
		// A macro is the least obvious clash, because the preprocessor replaces the name wherever
		// it stands and the error then points at the expanded text. With Vulkan GLSL, for
		// instance, VULKAN is defined as a number, so a function of that name would reach the
		// compiler as a number followed by its parameter list.
		return "a predefined macro";
	}
	// nullptr says only that the exact name is in none of the tables; it doesn't say that the name
	// is a valid identifier. An empty name, "2x" and "a b" all end here, and so do "gl_Position"
	// and "__mine", since the prefixes are not tested in this function. The caller has to check
	// the spelling and the prefixes itself, and must test the result before using it as text.
	return nullptr;
}

}  // namespace Vesk::Color::Private
