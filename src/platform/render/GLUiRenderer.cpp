/*
 * Turns a list of UI quads and text runs into one vertex array and a list of batches, then draws
 * the batches in order. Draw is the way in: it passes quads to AddQuad and text to AddText,
 * uploads changed glyph atlases and the vertices, and leaves the drawing to DrawBatches. Both Add
 * methods call BeginBatch before Emit, because Emit appends its six vertices to the last batch and
 * needs one to exist. Init has to succeed, with a GL context current, before the first Draw.
 */
#include "platform/render/GLUiRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

namespace eng
{

// Needs the GL context current. The shading programs are not deleted here, as each GLProgram
// member owns its own.
GLUiRenderer::~GLUiRenderer()
{
    for (auto& [font, atlas] : mAtlases)
        glDeleteTextures(1, &atlas.texture);
    if (mVbo) glDeleteBuffers(1, &mVbo);
    if (mVao) glDeleteVertexArrays(1, &mVao);
}

namespace
{
// The defines of each shading's program, in the order of GLUiRenderer::Shading.
constexpr const char* kShadingDefines[] = {
    "#define UI_SAMPLE 0\n#define UI_FILL 0\n", // Solid
    "#define UI_SAMPLE 1\n#define UI_FILL 0\n", // Textured
    "#define UI_SAMPLE 1\n#define UI_FILL 1\n", // Fill
    "#define UI_SAMPLE 2\n#define UI_FILL 0\n", // DistanceField
    "#define UI_SAMPLE 3\n#define UI_FILL 1\n", // General
};
} // namespace

bool GLUiRenderer::BuildPrograms()
{
    // Catches a shading added without its defines, but not a wrong order: entry i serves the enum
    // value i.
    static_assert(std::size(kShadingDefines) == size_t(Shading::Count));
    for (int i = 0; i < int(Shading::Count); ++i)
    {
        Program& p = mPrograms[i];
        const std::string prelude = std::string("#version 330 core\n") + kShadingDefines[i];
        if (!p.program.Build("ui", prelude, GLShaderSource::kUiVertex, GLShaderSource::kUiFragment))
            return false;
        // A uniform that a variant does not use has location -1, which the glUniform calls
        // silently ignore.
        p.projection = p.program.Uniform("uProjection");
        p.texture = p.program.Uniform("uTexture");
        p.distanceField = p.program.Uniform("uDistanceField");
    }
    return true;
}

bool GLUiRenderer::Init()
{
    if (!BuildPrograms()) return false;
    glGenVertexArrays(1, &mVao);
    glGenBuffers(1, &mVbo);
    glBindVertexArray(mVao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the VBO is bound
    // before the attributes are described. Growing the buffer later keeps its name, so this layout
    // stays valid.
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, localX)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, fillMethod)));
    glBindVertexArray(0);
    mVertices.reserve(6 * 2048);
    mBatches.reserve(256);
    return true;
}

// Continues the last batch when texture, program and clip all match, otherwise appends an empty
// one. Only the last batch is compared: joining an earlier one would draw the quad beneath
// elements that come before it in the list.
void GLUiRenderer::BeginBatch(GLuint texture, Shading shading, bool clip, const Rect& clipRect)
{
    Batch next;
    next.first = GLint(mVertices.size());
    next.texture = texture;
    // With the savings off, text gets the General shading too, so this flag remembers that the
    // batch samples a distance field.
    next.distanceField = shading == Shading::DistanceField;
    next.shading = mSavings ? shading : Shading::General;
    next.clip = clip;
    if (clip)
    {
        // Widens the clip rect to whole pixels: x 10.4 with width 20.2 ends at 30.6, which gives
        // clipX 10 and clipW 31 - 10 = 21. Sizes are held at 0 or more because glScissor rejects
        // negative ones.
        next.clipX = int(std::floor(clipRect.x));
        next.clipY = int(std::floor(clipRect.y));
        next.clipW = std::max(0, int(std::ceil(clipRect.x + clipRect.width)) - next.clipX);
        next.clipH = std::max(0, int(std::ceil(clipRect.y + clipRect.height)) - next.clipY);
    }
    if (!mBatches.empty())
    {
        const Batch& last = mBatches.back();
        const bool same = last.texture == next.texture && last.shading == next.shading &&
                          last.distanceField == next.distanceField && last.clip == next.clip &&
                          (!clip || (last.clipX == next.clipX && last.clipY == next.clipY &&
                                     last.clipW == next.clipW && last.clipH == next.clipH));
        if (same) return;
    }
    mBatches.push_back(next);
}

// Turns the corners about the pivot and appends the quad as triangles 0-1-2 and 0-2-3. A dropped
// quad adds nothing, so a batch can keep a count of 0.
void GLUiRenderer::Emit(const Corner (&c)[4], const Color& color, const Vec4& fill, float rotation,
                        Vec2 pivot)
{
    const float radians = glm::radians(rotation);
    const float cs = std::cos(radians), sn = std::sin(radians);
    Vec2 p[4];
    for (int i = 0; i < 4; ++i)
    {
        p[i] = c[i].position;
        if (rotation != 0.0f)
        {
            // Positive angles turn counter-clockwise on a y-up screen.
            const Vec2 d = p[i] - pivot;
            p[i] = pivot + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
        }
    }
    if (mSavings && OutsideDrawnArea(p)) return;
    auto vertex = [&](int i)
    {
        const Corner& corner = c[i];
        mVertices.push_back(Vertex{p[i].x, p[i].y, corner.uv.x, corner.uv.y, color.r, color.g, color.b,
                                   color.a, corner.local.x, corner.local.y, fill.x, fill.y, fill.z, fill.w});
    };
    vertex(0);
    vertex(1);
    vertex(2);
    vertex(0);
    vertex(2);
    vertex(3);
    mBatches.back().count += 6;
    ++mDrawn.quads;
}

// Tests the bounding box of the turned corners, so a rotated quad may be kept although none of it
// shows. The clip is read from the last batch, so BeginBatch must already have run for this quad.
bool GLUiRenderer::OutsideDrawnArea(const Vec2 (&p)[4]) const
{
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p)
    {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Zero-area quads cover no pixel centre; neither do quads that only touch an edge.
    if (!(x1 > x0 && y1 > y0)) return true;
    int left = 0, bottom = 0, right = mWidth, top = mHeight;
    const Batch& batch = mBatches.back();
    if (batch.clip)
    {
        left = std::max(left, batch.clipX);
        bottom = std::max(bottom, batch.clipY);
        right = std::min(right, batch.clipX + batch.clipW);
        top = std::min(top, batch.clipY + batch.clipH);
    }
    return x1 <= float(left) || x0 >= float(right) || y1 <= float(bottom) || y0 >= float(top);
}

// The mask is tested first, so a half-filled quad with the white texture gets Fill and not Solid.
GLUiRenderer::Shading GLUiRenderer::QuadShading(const UiQuad& quad, GLuint texture) const
{
    // A fill that covers the whole quad masks nothing: its maths would only cost.
    const bool masked = quad.fillMethod != UiFillMethod::None && quad.fillAmount < 1.0f;
    if (masked) return Shading::Fill;
    // The white texture samples as exactly 1, so colour alone draws the same pixels.
    return texture == mWhite ? Shading::Solid : Shading::Textured;
}

// Without a grid for the new contents the old entry is erased, since it would describe pixels that
// a refill has replaced.
void GLUiRenderer::NoteTexture(GLuint texture, const Image& image, const TextureOptions& options)
{
    if (std::optional<TextureCoverage> coverage = TextureCoverage::Of(image, options))
        mCoverage.insert_or_assign(texture, std::move(*coverage));
    else
        mCoverage.erase(texture);
}

// GL may hand out a deleted name again, and a grid left behind would cut the new texture into the
// wrong strips.
void GLUiRenderer::ForgetTexture(GLuint texture)
{
    mCoverage.erase(texture);
}

// Expects AddQuad to have opened the textured batch, which the Mixed strips join; the White ones
// go to a solid batch. Cells of neither kind are not drawn.
void GLUiRenderer::AddCoveredParts(const UiQuad& quad, const TextureCoverage& coverage)
{
    // The sampled strips, then the white ones in plain colour: they cover different pixels, so
    // their order does not matter.
    AddCoveredStrips(quad, coverage, TextureCoverage::Cell::Mixed);
    BeginBatch(mWhite, Shading::Solid, quad.clip, quad.clipRect);
    AddCoveredStrips(quad, coverage, TextureCoverage::Cell::White);
}

// Merges cells into rectangles. If rows 0 and 1 both have the run 2 to 5 and row 2 has 2 to 4, the
// run in row 1 takes over start row 0; at row 2 that span is emitted with end row 2, and the
// shorter run opens.
void GLUiRenderer::AddCoveredStrips(const UiQuad& quad, const TextureCoverage& coverage,
                                    TextureCoverage::Cell kind)
{
    // Each row's runs of `kind`; a run that the row above has too grows upward instead of
    // starting a quad of its own.
    mOpenSpans.clear();
    // The extra pass at row == rows() finds no runs, so it emits the spans that are still open.
    for (int row = 0; row <= coverage.rows(); ++row)
    {
        mRowSpans.clear();
        for (int first = 0; row < coverage.rows() && first < coverage.columns();)
        {
            if (coverage.At(first, row) != kind)
            {
                ++first;
                continue;
            }
            int end = first + 1;
            while (end < coverage.columns() && coverage.At(end, row) == kind)
                ++end;
            mRowSpans.push_back({first, end, row});
            first = end;
        }
        for (Span& open : mOpenSpans)
        {
            auto same = std::find_if(mRowSpans.begin(), mRowSpans.end(),
                                     [&](const Span& next)
                                     { return next.first == open.first && next.end == open.end; });
            if (same != mRowSpans.end())
                same->row = open.row;
            else
                EmitCoveredPart(quad, coverage, open, row);
        }
        mOpenSpans.swap(mRowSpans);
    }
}

// The same fractions place the strip in the rect and sample the texture, which holds only for a
// quad showing the whole texture. In a quad at x 100 and 64 wide, a span from 0.25 to 0.75 covers
// x 116 to 148. Neighbouring strips compute their shared edge from the same boundary, so they meet
// without a gap.
void GLUiRenderer::EmitCoveredPart(const UiQuad& quad, const TextureCoverage& coverage, const Span& span,
                                   int endRow)
{
    const Rect& r = quad.rect;
    const float u0 = coverage.U(span.first), u1 = coverage.U(span.end);
    const float v0 = coverage.V(span.row), v1 = coverage.V(endRow);
    const float x0 = r.x + r.width * u0, x1 = r.x + r.width * u1;
    const float y0 = r.y + r.height * v0, y1 = r.y + r.height * v1;
    const Corner corners[4] = {{{x0, y0}, {u0, v0}, {u0, v0}},
                               {{x0, y1}, {u0, v1}, {u0, v1}},
                               {{x1, y1}, {u1, v1}, {u1, v1}},
                               {{x1, y0}, {u1, v0}, {u1, v0}}};
    Emit(corners, quad.color, Vec4(0.0f), quad.rotation, quad.pivot);
}

void GLUiRenderer::AddQuad(const UiQuad& quad, GLuint texture)
{
    // With no alpha it blends to the pixels already there.
    if (mSavings && !(quad.color.a > 0.0f)) return;
    const Shading shading = QuadShading(quad, texture);
    BeginBatch(texture, shading, quad.clip, quad.clipRect);
    const Rect& r = quad.rect;
    const bool wholeTexture = quad.uv == Rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Upright only: the strips of a turned quad would meet at T-junctions whose snapped edges can
    // leave a pixel uncovered or cover it twice.
    if (mSavings && shading == Shading::Textured && wholeTexture && quad.rotation == 0.0f &&
        !RenderDevice::HasSlices(quad))
    {
        if (auto it = mCoverage.find(texture); it != mCoverage.end())
            return AddCoveredParts(quad, it->second);
    }
    const float u0 = quad.uv.x, v0 = quad.uv.y, u1 = quad.uv.x + quad.uv.width,
                v1 = quad.uv.y + quad.uv.height;
    if (!RenderDevice::HasSlices(quad))
    {
        const Vec4 fill(float(quad.fillMethod), float(quad.fillOrigin),
                        std::clamp(quad.fillAmount, 0.0f, 1.0f), quad.fillClockwise ? 1.0f : 0.0f);
        // A mask with amount 0 hides the whole quad. The batch opened above may stay empty, which
        // DrawBatches skips.
        if (quad.fillMethod != UiFillMethod::None && fill.z <= 0.0f) return;
        const Corner corners[4] = {{{r.x, r.y}, {u0, v0}, {0, 0}},
                                   {{r.x, r.y + r.height}, {u0, v1}, {0, 1}},
                                   {{r.x + r.width, r.y + r.height}, {u1, v1}, {1, 1}},
                                   {{r.x + r.width, r.y}, {u1, v0}, {1, 0}}};
        Emit(corners, quad.color, fill, quad.rotation, quad.pivot);
        return;
    }
    // Nine-slice: borders keep their pixel size (shrunk together if the rect is too small).
    float left = quad.sliceBorder.x * quad.sliceScale, bottom = quad.sliceBorder.y * quad.sliceScale;
    float right = quad.sliceBorder.z * quad.sliceScale, top = quad.sliceBorder.w * quad.sliceScale;
    // Borders of 30 and 30 in a rect 40 wide give k = 40 / 60, so each becomes 20 and the middle
    // column has no width. The second test prevents a division by zero when there are no borders
    // and the width is negative.
    if (left + right > r.width && left + right > 0.0f)
    {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.0f)
    {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // Texture coordinates use the unscaled borders: 16 pixels of a 64-pixel texture end at u0 +
    // 0.25, however much the border was scaled or shrunk on screen.
    const float us[4] = {u0, u0 + quad.sliceBorder.x / quad.textureSize.x,
                         u1 - quad.sliceBorder.z / quad.textureSize.x, u1};
    const float vs[4] = {v0, v0 + quad.sliceBorder.y / quad.textureSize.y,
                         v1 - quad.sliceBorder.w / quad.textureSize.y, v1};
    const Vec4 noFill(0.0f);
    for (int j = 0; j < 3; ++j)
    {
        for (int i = 0; i < 3; ++i)
        {
            const Corner corners[4] = {{{xs[i], ys[j]}, {us[i], vs[j]}, {0, 0}},
                                       {{xs[i], ys[j + 1]}, {us[i], vs[j + 1]}, {0, 1}},
                                       {{xs[i + 1], ys[j + 1]}, {us[i + 1], vs[j + 1]}, {1, 1}},
                                       {{xs[i + 1], ys[j]}, {us[i + 1], vs[j]}, {1, 0}}};
            Emit(corners, quad.color, noFill, quad.rotation, quad.pivot);
        }
    }
}

// Counts the run even when its font is not found, and its glyphs before any of them is dropped.
void GLUiRenderer::AddText(const UiText& text, TextRenderer& renderer, RenderStats& stats)
{
    Font* font = renderer.GetFont(text.font);
    ++stats.textRuns;
    if (!font) return;
    if (mSavings && !(text.color.a > 0.0f)) return;
    mGlyphs.clear();
    renderer.Layout(text, mGlyphs);
    stats.glyphs += uint32_t(mGlyphs.size());
    if (mGlyphs.empty()) return;
    if (std::find(mFontsUsed.begin(), mFontsUsed.end(), font) == mFontsUsed.end()) mFontsUsed.push_back(font);
    BeginBatch(AtlasFor(*font), Shading::DistanceField, text.clip, text.clipRect);
    const Vec4 noFill(0.0f);
    for (const GlyphQuad& g : mGlyphs)
    {
        const Rect& r = g.rect;
        // The atlas is stored top row first, so a glyph's top edge has the smaller v.
        const Corner corners[4] = {{{r.x, r.y}, {g.u0, g.v1}, {0, 0}},
                                   {{r.x, r.y + r.height}, {g.u0, g.v0}, {0, 1}},
                                   {{r.x + r.width, r.y + r.height}, {g.u1, g.v0}, {1, 1}},
                                   {{r.x + r.width, r.y}, {g.u1, g.v1}, {1, 0}}};
        Emit(corners, text.color, noFill, text.rotation, text.pivot);
    }
}

// Makes the font's texture on first use, with storage but no contents; Draw fills it when the
// version recorded here differs from the font's.
GLuint GLUiRenderer::AtlasFor(Font& font)
{
    AtlasTexture& atlas = mAtlases[&font];
    if (!atlas.texture)
    {
        glGenTextures(1, &atlas.texture);
        glBindTexture(GL_TEXTURE_2D, atlas.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    return atlas.texture;
}

void GLUiRenderer::Draw(const UiDrawList& list, int width, int height, TextRenderer& text,
                        const TextureLookup& lookup, RenderStats& stats)
{
    mVertices.clear();
    mBatches.clear();
    mFontsUsed.clear();
    // Several draws within one frame add to the same counts, which restart when the frame number
    // changes.
    if (stats.frames != mDrawnFrame)
    {
        mDrawn = {};
        mDrawnFrame = stats.frames;
    }
    mWidth = width;
    mHeight = height;
    // Fetched before the elements, since QuadShading compares each quad's texture with it.
    mWhite = lookup(TextureHandle{});
    for (const UiElement& element : list.elements)
    {
        if (const UiQuad* quad = std::get_if<UiQuad>(&element))
        {
            stats.uiQuads += uint32_t(RenderDevice::SliceCount(*quad));
            AddQuad(*quad, lookup(quad->texture));
        }
        else if (const UiText* run = std::get_if<UiText>(&element))
        {
            AddText(*run, text, stats);
        }
    }
    if (mVertices.empty()) return;

    // Glyphs baked while laying out this list reach the GPU before anything draws.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (Font* font : mFontsUsed)
    {
        AtlasTexture& atlas = mAtlases[font];
        if (atlas.version != font->AtlasVersion())
        {
            glBindTexture(GL_TEXTURE_2D, atlas.texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, Font::kAtlasSize, GL_RED,
                            GL_UNSIGNED_BYTE, font->Atlas().data());
            atlas.version = font->AtlasVersion();
        }
    }
    // Puts back GL's default. The atlas rows are packed single bytes, so an alignment of 4 would
    // misread them if their width were no multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    if (mVertices.size() > mVboCapacity)
    {
        // Growth at least doubles: after a first list of 600 vertices, one of 700 gets room for
        // 1200, so slowly growing lists do not reallocate on each draw.
        mVboCapacity = std::max(mVertices.size(), mVboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mVboCapacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(mVertices.size() * sizeof(Vertex)), mVertices.data());
    DrawBatches(width, height, stats);
    glBindVertexArray(0);
}

// Keeps the list order, since later elements blend over earlier ones. On return blending is still
// on, and depth testing and culling are off.
void GLUiRenderer::DrawBatches(int width, int height, RenderStats& stats)
{
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // Emit's corners run clockwise, which GL's default settings would cull as back faces.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has the source factor GL_ONE so that an opaque target stays opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Mat4 projection = glm::orthoRH_NO(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    const Program* current = nullptr;
    for (const Batch& batch : mBatches)
    {
        if (batch.count == 0) continue;
        if (batch.clip)
        {
            // A quad that spans an empty clip rect passes OutsideDrawnArea: with both clip edges
            // at 50, a quad from 0 to 100 lies beyond neither.
            if (batch.clipW <= 0 || batch.clipH <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(batch.clipX, batch.clipY, batch.clipW, batch.clipH);
        }
        else
        {
            glDisable(GL_SCISSOR_TEST);
        }
        const Program& program = mPrograms[int(batch.shading)];
        if (&program != current)
        {
            // Each program keeps its uniforms, but a frame's size may differ from the last one's.
            program.program.Use();
            glUniformMatrix4fv(program.projection, 1, GL_FALSE, glm::value_ptr(projection));
            glUniform1i(program.texture, 0);
            current = &program;
        }
        // Text and quads share the General program, so the flag is set for each batch and not just
        // on a program change.
        if (batch.shading == Shading::General)
            glUniform1i(program.distanceField, batch.distanceField ? 1 : 0);
        if (batch.shading != Shading::Solid) glBindTexture(GL_TEXTURE_2D, batch.texture);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++stats.drawCalls;
        ++mDrawn.batches;
    }
    // A scissor left on would also cut later passes and glClear.
    glDisable(GL_SCISSOR_TEST);
}

} // namespace eng
