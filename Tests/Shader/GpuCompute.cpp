#include "GpuCompute.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl32.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

// Mesa's llvmpipe and the LLVM it compiles with keep allocations until the
// process ends; they are not this code's to free.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
	return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libglapi.so\n";
}

namespace VeskTest
{

namespace
{

[[noreturn]] void Fail(const std::string& What) { throw std::runtime_error("GPU: " + What); }

// The GL entry points, fetched through EGL so that the same code drives an
// OpenGL ES and a desktop OpenGL context.
struct FGl
{
	PFNGLCREATESHADERPROC CreateShader;
	PFNGLSHADERSOURCEPROC ShaderSource;
	PFNGLCOMPILESHADERPROC CompileShader;
	PFNGLGETSHADERIVPROC GetShaderiv;
	PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
	PFNGLDELETESHADERPROC DeleteShader;
	PFNGLCREATEPROGRAMPROC CreateProgram;
	PFNGLATTACHSHADERPROC AttachShader;
	PFNGLLINKPROGRAMPROC LinkProgram;
	PFNGLGETPROGRAMIVPROC GetProgramiv;
	PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
	PFNGLDELETEPROGRAMPROC DeleteProgram;
	PFNGLUSEPROGRAMPROC UseProgram;
	PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
	PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv;
	PFNGLGENBUFFERSPROC GenBuffers;
	PFNGLDELETEBUFFERSPROC DeleteBuffers;
	PFNGLBINDBUFFERPROC BindBuffer;
	PFNGLBUFFERDATAPROC BufferData;
	PFNGLBINDBUFFERBASEPROC BindBufferBase;
	PFNGLDISPATCHCOMPUTEPROC DispatchCompute;
	PFNGLMEMORYBARRIERPROC MemoryBarrier;
	PFNGLMAPBUFFERRANGEPROC MapBufferRange;
	PFNGLUNMAPBUFFERPROC UnmapBuffer;
	PFNGLGETSTRINGPROC GetString;
	PFNGLGETERRORPROC GetError;
	PFNGLFINISHPROC Finish;

	template <typename T>
	static void Load(T& Function, const char* Name)
	{
		Function = reinterpret_cast<T>(eglGetProcAddress(Name));
		if (!Function)
		{
			Fail(std::string("no entry point ") + Name);
		}
	}

	void LoadAll()
	{
		Load(CreateShader, "glCreateShader");
		Load(ShaderSource, "glShaderSource");
		Load(CompileShader, "glCompileShader");
		Load(GetShaderiv, "glGetShaderiv");
		Load(GetShaderInfoLog, "glGetShaderInfoLog");
		Load(DeleteShader, "glDeleteShader");
		Load(CreateProgram, "glCreateProgram");
		Load(AttachShader, "glAttachShader");
		Load(LinkProgram, "glLinkProgram");
		Load(GetProgramiv, "glGetProgramiv");
		Load(GetProgramInfoLog, "glGetProgramInfoLog");
		Load(DeleteProgram, "glDeleteProgram");
		Load(UseProgram, "glUseProgram");
		Load(GetUniformLocation, "glGetUniformLocation");
		Load(UniformMatrix4fv, "glUniformMatrix4fv");
		Load(GenBuffers, "glGenBuffers");
		Load(DeleteBuffers, "glDeleteBuffers");
		Load(BindBuffer, "glBindBuffer");
		Load(BufferData, "glBufferData");
		Load(BindBufferBase, "glBindBufferBase");
		Load(DispatchCompute, "glDispatchCompute");
		Load(MemoryBarrier, "glMemoryBarrier");
		Load(MapBufferRange, "glMapBufferRange");
		Load(UnmapBuffer, "glUnmapBuffer");
		Load(GetString, "glGetString");
		Load(GetError, "glGetError");
		Load(Finish, "glFinish");
	}
};

constexpr unsigned GroupSize = 64;

}  // namespace

struct FGpuCompute::FState
{
	EGLDisplay Display = EGL_NO_DISPLAY;
	EGLContext Context = EGL_NO_CONTEXT;
	FGl Gl{};
};

FGpuCompute::FGpuCompute(EGpuApi InApi) : Api(InApi), State(std::make_unique<FState>())
{
	// Software rendering only: the same llvmpipe everywhere, never a GPU
	// driver whose pow and log would give other last bits.
	::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
	::setenv("EGL_PLATFORM", "surfaceless", 1);

	const char* Extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
	if (!Extensions || std::string_view(Extensions).find("EGL_MESA_platform_surfaceless") == std::string_view::npos)
	{
		Fail("EGL has no surfaceless platform (install libegl-mesa0 and libgl1-mesa-dri)");
	}
	auto GetPlatformDisplay =
	    reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	if (!GetPlatformDisplay)
	{
		Fail("no eglGetPlatformDisplayEXT");
	}
	State->Display = GetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
	EGLint Major = 0;
	EGLint Minor = 0;
	if (State->Display == EGL_NO_DISPLAY || !eglInitialize(State->Display, &Major, &Minor))
	{
		Fail("eglInitialize failed on the surfaceless platform");
	}
	const bool bDesktop = Api == EGpuApi::DesktopCompute;
	if (!eglBindAPI(bDesktop ? EGL_OPENGL_API : EGL_OPENGL_ES_API))
	{
		Fail("eglBindAPI failed");
	}
	const EGLint DesktopAttributes[] = {
	    EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
	    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
	const EGLint EsAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2, EGL_NONE};
	State->Context = eglCreateContext(State->Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
	                                  bDesktop ? DesktopAttributes : EsAttributes);
	if (State->Context == EGL_NO_CONTEXT)
	{
		Fail(bDesktop ? "no OpenGL 4.5 core context" : "no OpenGL ES 3.2 context");
	}
	if (!eglMakeCurrent(State->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, State->Context))
	{
		Fail("eglMakeCurrent failed");
	}
	State->Gl.LoadAll();
}

FGpuCompute::~FGpuCompute()
{
	if (State->Display != EGL_NO_DISPLAY)
	{
		eglMakeCurrent(State->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		if (State->Context != EGL_NO_CONTEXT)
		{
			eglDestroyContext(State->Display, State->Context);
		}
		// No eglTerminate: it unloads the driver, and LeakSanitizer could then
		// no longer tell the driver's own allocations at exit (which the
		// suppressions below name) from the test's. Each test is a process
		// of its own, so the display ends with it.
	}
}

std::string FGpuCompute::Describe() const
{
	const FGl& Gl = State->Gl;
	return std::string(reinterpret_cast<const char*>(Gl.GetString(GL_RENDERER))) + ", " +
	       reinterpret_cast<const char*>(Gl.GetString(GL_VERSION));
}

std::vector<Vesk::FLinearColor> FGpuCompute::Run(const std::string& FunctionText, const std::string& FunctionName,
                                                 const std::vector<Vesk::FLinearColor>& Inputs,
                                                 const std::string& UniformName,
                                                 const std::array<float, 16>& UniformValues)
{
	const FGl& Gl = State->Gl;
	const char* Version = Api == EGpuApi::DesktopCompute  ? "#version 450\n"
	                      : Api == EGpuApi::Gles31Compute ? "#version 310 es\n"
	                                                      : "#version 320 es\n";
	const std::string Source = std::string(Version) + "layout(local_size_x = " + std::to_string(GroupSize) +
	                           ") in;\n"
	                           "layout(std430, binding = 0) readonly buffer VeskTestInputs { highp vec4 Inputs[]; };\n"
	                           "layout(std430, binding = 1) writeonly buffer VeskTestOutputs { highp vec4 Outputs[]; "
	                           "};\n" +
	                           FunctionText +
	                           "\nvoid main()\n{\n\tuint I = gl_GlobalInvocationID.x;\n\tOutputs[I] = " + FunctionName +
	                           "(Inputs[I]);\n}\n";

	const GLuint Shader = Gl.CreateShader(GL_COMPUTE_SHADER);
	const char* Text = Source.c_str();
	Gl.ShaderSource(Shader, 1, &Text, nullptr);
	Gl.CompileShader(Shader);
	GLint Status = 0;
	Gl.GetShaderiv(Shader, GL_COMPILE_STATUS, &Status);
	char Log[8192] = {};
	if (!Status)
	{
		Gl.GetShaderInfoLog(Shader, sizeof(Log), nullptr, Log);
		Gl.DeleteShader(Shader);
		Fail(std::string("compile failed:\n") + Log + "\n" + Source);
	}
	const GLuint Program = Gl.CreateProgram();
	Gl.AttachShader(Program, Shader);
	Gl.LinkProgram(Program);
	Gl.DeleteShader(Shader);
	Gl.GetProgramiv(Program, GL_LINK_STATUS, &Status);
	if (!Status)
	{
		Gl.GetProgramInfoLog(Program, sizeof(Log), nullptr, Log);
		Gl.DeleteProgram(Program);
		Fail(std::string("link failed:\n") + Log + "\n" + Source);
	}
	Gl.UseProgram(Program);
	if (!UniformName.empty())
	{
		const GLint Location = Gl.GetUniformLocation(Program, UniformName.c_str());
		if (Location < 0)
		{
			Gl.DeleteProgram(Program);
			Fail("no uniform " + UniformName);
		}
		Gl.UniformMatrix4fv(Location, 1, GL_FALSE, UniformValues.data());
	}

	// Padded to whole work groups; the padding is computed and dropped.
	const std::size_t Count = (Inputs.size() + GroupSize - 1) / GroupSize * GroupSize;
	std::vector<Vesk::FLinearColor> Padded(Inputs);
	Padded.resize(Count, Vesk::FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
	const GLsizeiptr Bytes = static_cast<GLsizeiptr>(Count * sizeof(Vesk::FLinearColor));
	GLuint Buffers[2] = {};
	Gl.GenBuffers(2, Buffers);
	Gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, Buffers[0]);
	Gl.BufferData(GL_SHADER_STORAGE_BUFFER, Bytes, Padded.data(), GL_STATIC_DRAW);
	Gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, Buffers[1]);
	Gl.BufferData(GL_SHADER_STORAGE_BUFFER, Bytes, nullptr, GL_STATIC_READ);
	Gl.BindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, Buffers[0]);
	Gl.BindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, Buffers[1]);
	Gl.DispatchCompute(static_cast<GLuint>(Count / GroupSize), 1, 1);
	Gl.MemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
	Gl.Finish();

	std::vector<Vesk::FLinearColor> Outputs(Inputs.size());
	Gl.BindBuffer(GL_SHADER_STORAGE_BUFFER, Buffers[1]);
	const void* Mapped = Gl.MapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, Bytes, GL_MAP_READ_BIT);
	if (Mapped)
	{
		std::memcpy(Outputs.data(), Mapped, Inputs.size() * sizeof(Vesk::FLinearColor));
		Gl.UnmapBuffer(GL_SHADER_STORAGE_BUFFER);
	}
	const GLenum Error = Gl.GetError();
	Gl.DeleteBuffers(2, Buffers);
	Gl.DeleteProgram(Program);
	if (!Mapped || Error != GL_NO_ERROR)
	{
		Fail("running the compute shader failed (GL error " + std::to_string(Error) + ")");
	}
	return Outputs;
}

}  // namespace VeskTest
