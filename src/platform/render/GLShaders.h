#pragma once

#include <epoxy/gl.h>

#include <string>

namespace eng
{

// A linked GL program; owns the GL object.
class GLProgram
{
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles and links; logs the driver's message and returns false on failure.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    // The same with `prelude` (the version line, defines, shared functions) before each stage.
    bool Build(const char* name, const std::string& prelude, const char* vertexSource,
               const char* fragmentSource);
    GLuint Id() const { return mProgram; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(mProgram, name); }
    void Use() const { glUseProgram(mProgram); }

private:
    GLuint mProgram = 0;
};

// Shader sources of the GL backend.
namespace GLShaderSource
{
// The lit program's stages start without a version line: the prelude brings it, a define
// LIGHT_PER_VERTEX (0 or 1) and kLitCommon.
extern const char* const kLitCommon;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kFullscreenVertex;
extern const char* const kBlendFragment;
extern const char* const kCopyFragment;
extern const char* const kQuadVertex;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
} // namespace GLShaderSource

} // namespace eng
