#pragma once

#include "platform/render/GLShaders.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TextureCoverage.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace eng
{

// The UI pass of the GL backend: turns a draw list into batched, alpha-blended quads in an
// orthographic pixel space (origin bottom-left). Text comes from the TextRenderer's
// distance-field atlases, which this class keeps uploaded.
//
// On a software rasteriser the pass costs what its pixels cost, so it spends nothing on pixels
// that cannot change: quads and text with no alpha, and quads wholly off the target or outside
// their clip rect, are dropped, each batch runs the cheapest program that draws it exactly
// (plain colour, one texture, a fill mask, or distance-field text) instead of one program that
// carries every path for every pixel, and a quad of a texture with wholly transparent or
// opaque white parts (a ring, a round button) is drawn as the strips of its coverage grid that
// hold any alpha, the white ones in plain colour.
class GLUiRenderer
{
public:
    using TextureLookup = std::function<GLuint(TextureHandle)>;

    // What the draws of the device's latest frame (its UI, then its toasts) sent to the GPU;
    // glyphs count as quads, a nine-slice as nine.
    struct DrawnCounts
    {
        uint32_t quads = 0;
        uint32_t batches = 0;
    };

    GLUiRenderer() = default;
    ~GLUiRenderer();
    GLUiRenderer(const GLUiRenderer&) = delete;
    GLUiRenderer& operator=(const GLUiRenderer&) = delete;

    bool Init();
    // Draws into the bound framebuffer of `width` × `height` pixels.
    void Draw(const UiDrawList& list, int width, int height, TextRenderer& text, const TextureLookup& lookup,
              RenderStats& stats);
    const DrawnCounts& Drawn() const { return mDrawn; }

    // Off draws every element with the one general program, as the pass did before it skipped
    // pixels; for measuring what the savings are worth side by side. On by default.
    void SetSavings(bool on) { mSavings = on; }
    bool Savings() const { return mSavings; }

    // The device tells the pass what each texture holds when it is made or refilled, and when
    // its GL name goes; textures never noted (render targets) are always drawn whole.
    void NoteTexture(GLuint texture, const Image& image, const TextureOptions& options);
    void ForgetTexture(GLuint texture);

private:
    // The fragment programs, cheapest first; General carries every path, chosen per batch by a
    // uniform, and is what the pass uses with the savings off.
    enum class Shading
    {
        Solid,
        Textured,
        Fill,
        DistanceField,
        General,
        Count,
    };
    struct Program
    {
        GLProgram program;
        GLint projection = -1;
        GLint texture = -1;
        GLint distanceField = -1;
    };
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
        Shading shading = Shading::Textured;
        bool distanceField = false; // for the general program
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

    bool BuildPrograms();
    Shading QuadShading(const UiQuad& quad, GLuint texture) const;
    void AddQuad(const UiQuad& quad, GLuint texture);
    // The strips of `coverage` that hold any alpha, each row's neighbouring cells of a kind as
    // one quad: sampled where the texture varies, plain colour where it is opaque white.
    void AddCoveredParts(const UiQuad& quad, const TextureCoverage& coverage);
    struct Span
    {
        int first = 0, end = 0; // columns
        int row = 0;            // the first row it covers
    };
    void AddCoveredStrips(const UiQuad& quad, const TextureCoverage& coverage, TextureCoverage::Cell kind);
    // The span's cells from its first row up to (not including) `endRow`.
    void EmitCoveredPart(const UiQuad& quad, const TextureCoverage& coverage, const Span& span, int endRow);
    void AddText(const UiText& text, TextRenderer& renderer, RenderStats& stats);
    void BeginBatch(GLuint texture, Shading shading, bool clip, const Rect& clipRect);
    // Adds a quad from corners bottom-left, top-left, top-right, bottom-right, unless the savings
    // are on and no pixel of it lands inside the target and the batch's clip rect.
    void Emit(const Corner (&corners)[4], const Color& color, const Vec4& fill, float rotation, Vec2 pivot);
    bool OutsideDrawnArea(const Vec2 (&points)[4]) const;
    void DrawBatches(int width, int height, RenderStats& stats);
    GLuint AtlasFor(Font& font);

    Program mPrograms[int(Shading::Count)];
    bool mSavings = true;
    GLuint mWhite = 0; // what a quad with no texture samples (plain colour needs no sampling)
    int mWidth = 0, mHeight = 0;
    DrawnCounts mDrawn;
    uint64_t mDrawnFrame = 0; // the RenderStats::frames that mDrawn counts
    GLuint mVao = 0;
    GLuint mVbo = 0;
    size_t mVboCapacity = 0; // vertices
    std::vector<Vertex> mVertices;
    std::vector<Batch> mBatches;
    std::vector<GlyphQuad> mGlyphs;
    std::unordered_map<const Font*, AtlasTexture> mAtlases;
    std::unordered_map<GLuint, TextureCoverage> mCoverage;
    std::vector<Span> mOpenSpans, mRowSpans; // scratch of AddCoveredStrips
    std::vector<Font*> mFontsUsed;
};

} // namespace eng
