#pragma once

#include "platform/render/GLShaders.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextRenderer.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace eng
{

// The UI pass of the GL backend: turns a draw list into batched, alpha-blended quads in an
// orthographic pixel space (origin bottom-left). Text comes from the TextRenderer's
// distance-field atlases, which this class keeps uploaded.
class GLUiRenderer
{
public:
    using TextureLookup = std::function<GLuint(TextureHandle)>;

    GLUiRenderer() = default;
    ~GLUiRenderer();
    GLUiRenderer(const GLUiRenderer&) = delete;
    GLUiRenderer& operator=(const GLUiRenderer&) = delete;

    bool Init();
    // Draws into the bound framebuffer of `width` × `height` pixels.
    void Draw(const UiDrawList& list, int width, int height, TextRenderer& text, const TextureLookup& lookup,
              RenderStats& stats);

private:
    struct Vertex
    {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;
        float fillMethod, fillOrigin, fillAmount, fillClockwise;
    };
    struct Batch
    {
        GLint first = 0;
        GLsizei count = 0;
        GLuint texture = 0;
        bool distanceField = false;
        bool clip = false;
        int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    };
    struct Corner
    {
        Vec2 position;
        Vec2 uv;
        Vec2 local;
    };
    struct AtlasTexture
    {
        GLuint texture = 0;
        uint64_t version = 0;
    };

    void AddQuad(const UiQuad& quad, GLuint texture);
    void AddText(const UiText& text, TextRenderer& renderer, RenderStats& stats);
    void BeginBatch(GLuint texture, bool distanceField, bool clip, const Rect& clipRect);
    // Adds a quad from corners bottom-left, top-left, top-right, bottom-right.
    void Emit(const Corner (&corners)[4], const Color& color, const Vec4& fill, float rotation, Vec2 pivot);
    GLuint AtlasFor(Font& font);

    GLProgram mProgram;
    GLint mProjectionLocation = -1;
    GLint mTextureLocation = -1;
    GLint mDistanceFieldLocation = -1;
    GLuint mVao = 0;
    GLuint mVbo = 0;
    size_t mVboCapacity = 0; // vertices
    std::vector<Vertex> mVertices;
    std::vector<Batch> mBatches;
    std::vector<GlyphQuad> mGlyphs;
    std::unordered_map<const Font*, AtlasTexture> mAtlases;
    std::vector<Font*> mFontsUsed;
};

} // namespace eng
