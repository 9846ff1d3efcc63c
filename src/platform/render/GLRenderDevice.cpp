/*
 * Keeps GPU copies of meshes, textures and render targets under the ids of the base device, and
 * draws whole frames from them with OpenGL 3.3. The context that is current in Create must also be
 * current in the later calls and in the destructor. A frame runs through OnRender: targets are
 * sized, then come the shadow map, the views into textures, the screen views, and last the UI and
 * toasts over mFinal, which is copied to the window and read back by ReadPixels. The passes share
 * GL state and scratch vectors, so their order matters, and a scratch vector's contents last only
 * until its next use.
 */
#include "platform/render/GLRenderDevice.h"

#include "platform/render/SceneView.h"

#include "platform/render/Frustum.h"

#include "platform/engine/Log.h"
#include "platform/render/SpriteFactory.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng
{

namespace
{

// The stride is therefore 16 * 4 = 64 bytes. WriteVertices packs the values in this order and
// OnCreateMesh describes the same order to GL, so a change to the layout has to be made in all
// three places and in the shader inputs.
constexpr int kFloatsPerVertex = 16; // position 3, normal 3, tangent 4, colour 4, uv 2
// A reserved handle id: TextureFor answers it with mPanel before it looks in mTextures, so the
// toast list can name the built-in panel although it has no entry in the map.
constexpr uint32_t kToastPanelId = 0xFFFFFFFFu;
// Cells of the grid static meshes are cut into (m): a town-wide batch then costs only the cells
// in view, not all its triangles through the vertex stage.
constexpr float kChunkCell = 80.0f;

Vec3 ToVec3(const Color& c)
{
    return Vec3(c.r, c.g, c.b);
}

// From the camera to the nearest point of the item's box (its origin without one), so a large
// ground batch the camera stands on sorts first.
float DistanceToItem(const DrawItem& item, const Vec3& eye)
{
    // Clamping the eye to the box gives the box's nearest point, and the eye itself when it is
    // inside, so the distance is then 0. With the eye at (5, 2, 5) over a box from (0, 0, 0) to
    // (100, 0, 100) the point is (5, 0, 5) and the distance 2, however far away the box's centre
    // is.
    const Vec3 nearest = item.hasBounds ? glm::clamp(eye, item.boundsMin, item.boundsMax) : Vec3(item.model[3]);
    return glm::length(nearest - eye);
}

} // namespace

// Returns null, with the version logged, when the current context is older than 3.3, and null as
// well when Init fails. epoxy reports a version as major * 10 + minor, so 3.3 is 33.
std::unique_ptr<GLRenderDevice> GLRenderDevice::Create(int width, int height)
{
    if (epoxy_gl_version() < 33)
    {
        Log::Error("GL renderer: a current OpenGL 3.3 core context is needed (have version " +
                   std::to_string(epoxy_gl_version()) + ")");
        return nullptr;
    }
    std::unique_ptr<GLRenderDevice> device(new GLRenderDevice(width, height));
    if (!device->Init()) return nullptr;
    return device;
}

GLRenderDevice::GLRenderDevice(int width, int height) : RenderDevice(width, height) {}

GLRenderDevice::~GLRenderDevice()
{
    // The GL names are deleted here by hand, since GpuMesh is stored in the map by value and a
    // copy of it owns nothing.
    for (auto& [id, mesh] : mMeshes)
    {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ebo);
    }
    for (auto& [id, texture] : mTextures)
        glDeleteTextures(1, &texture);
    for (auto& [id, target] : mRenderTargets)
    {
        target.color = 0; // deleted with the textures above
        FreeTarget(target);
    }
    // The built-in textures are not in mTextures, so the loop above has not reached them.
    GLuint internal[] = {mWhite, mSoftDot, mPanel};
    glDeleteTextures(3, internal);
    glDeleteVertexArrays(1, &mEmptyVao);
    glDeleteVertexArrays(1, &mParticleVao);
    glDeleteBuffers(1, &mParticleVbo);
    FreeTarget(mScene);
    FreeTarget(mFinal);
    if (mFinalDepth) glDeleteRenderbuffers(1, &mFinalDepth);
    FreeTarget(mShadowMap);
    FreeTarget(mHistory[0]);
    FreeTarget(mHistory[1]);
}

bool GLRenderDevice::BuildLitPrograms()
{
    // Compiles the same lit sources twice, with LIGHT_PER_VERTEX as 0 and then as 1. The index
    // into mLit and mLitU is that value, and DrawItems picks one of the two through LitVariant.
    for (int perVertex = 0; perVertex < 2; ++perVertex)
    {
        // GLSL wants #version ahead of everything but comments and white space, so it leads the
        // prelude, followed by the define that the shared code can test.
        const std::string prelude = std::string("#version 330 core\n#define LIGHT_PER_VERTEX ") +
                                    (perVertex ? "1" : "0") + "\n" + GLShaderSource::kLitCommon;
        GLProgram& p = mLit[perVertex];
        if (!p.Build(perVertex ? "lit per vertex" : "lit", prelude, GLShaderSource::kLitVertex,
                     GLShaderSource::kLitFragment))
            return false;
        // The initialisers are matched to the fields of LitUniforms by position, so this list has
        // to stay in the order of the struct. Locations belong to one linked program, which is why
        // each variant has its own set.
        mLitU[perVertex] =
            LitUniforms{p.Uniform("uModel"),          p.Uniform("uNormalMatrix"),  p.Uniform("uViewProjection"),
                        p.Uniform("uLightViewProjection"), p.Uniform("uUvTransform"), p.Uniform("uColor"),
                        p.Uniform("uTexture"),        p.Uniform("uUseVertexColor"), p.Uniform("uUnlit"),
                        p.Uniform("uEmissive"),       p.Uniform("uAmbient"),        p.Uniform("uSunOn"),
                        p.Uniform("uToSun"),          p.Uniform("uSunColor"),       p.Uniform("uPointCount"),
                        p.Uniform("uPointPositionRange"), p.Uniform("uPointColor"), p.Uniform("uFogMode"),
                        p.Uniform("uFogColor"),       p.Uniform("uFogParams"),      p.Uniform("uCameraPosition"),
                        p.Uniform("uShadowOn"),       p.Uniform("uShadowMap"),      p.Uniform("uShadowStrength"),
                        p.Uniform("uShadowTexel"),    p.Uniform("uAmbientGround"),  p.Uniform("uHemisphere"),
                        p.Uniform("uSoftShadows")};
    }
    return true;
}

bool GLRenderDevice::Init()
{
    // The chain stops at the first program that fails to build, and the uniform look-ups below run
    // only when all of them have linked.
    if (!BuildLitPrograms() ||
        !mShadow.Build("shadow", GLShaderSource::kShadowVertex, GLShaderSource::kShadowFragment) ||
        !mParticle.Build("particle", GLShaderSource::kParticleVertex, GLShaderSource::kParticleFragment) ||
        !mBlend.Build("blend", GLShaderSource::kFullscreenVertex, GLShaderSource::kBlendFragment) ||
        !mUpscale.Build("upscale", GLShaderSource::kQuadVertex, GLShaderSource::kCopyFragment) ||
        !mSky.Build("sky", GLShaderSource::kSkyVertex, GLShaderSource::kSkyFragment) || !mUi.Init())
        return false;

    // Also filled by position: the order here has to follow the fields of SkyUniforms.
    mSkyU = SkyUniforms{mSky.Uniform("uInverseViewProjection"), mSky.Uniform("uZenith"), mSky.Uniform("uHaze"),
                        mSky.Uniform("uSunOn"),  mSky.Uniform("uToSun"),   mSky.Uniform("uSunColor"),
                        mSky.Uniform("uSunCos")};
    mShadowMvp = mShadow.Uniform("uLightModelViewProjection");
    mParticleViewProjection = mParticle.Uniform("uViewProjection");
    mParticleTexture = mParticle.Uniform("uTexture");
    mParticleFogMode = mParticle.Uniform("uFogMode");
    mParticleFogColor = mParticle.Uniform("uFogColor");
    mParticleFogParams = mParticle.Uniform("uFogParams");
    mParticleCamera = mParticle.Uniform("uCameraPosition");
    mParticleAdditive = mParticle.Uniform("uAdditive");
    mBlendCurrent = mBlend.Uniform("uCurrent");
    mBlendHistory = mBlend.Uniform("uHistory");
    mBlendWeight = mBlend.Uniform("uHistoryWeight");
    mUpscaleSource = mUpscale.Uniform("uSource");

    // One opaque white texel, which TextureFor returns for a handle it does not know, so an
    // untextured material still has something to sample.
    Image white(1, 1);
    white.Set(0, 0, {255, 255, 255, 255});
    mWhite = MakeTexture(white, {});
    mSoftDot = MakeTexture(SpriteFactory::SoftDot(32).image, {});
    // The panel's border and pixel size are kept beside the texture because AppendToasts needs
    // them for each toast it lays out.
    const SpriteImage panel = SpriteFactory::RoundedPanel();
    mPanel = MakeTexture(panel.image, {});
    mPanelBorder = panel.border;
    mPanelSize = Vec2(float(panel.image.width), float(panel.image.height));

    // A core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes. This empty one serves the sky, blend and upscale passes.
    glGenVertexArrays(1, &mEmptyVao);
    glGenVertexArrays(1, &mParticleVao);
    glGenBuffers(1, &mParticleVbo);
    glBindVertexArray(mParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, mParticleVbo);
    // ParticleVertex is nine floats: position at byte 0, uv at byte 12 and colour at byte 20. The
    // vertex array remembers the layout and the buffer, so DrawParticles only has to bind it and
    // upload; the buffer gets its storage there on first use.
    const GLsizei stride = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    // A surfaceless context has no window framebuffer to copy the frame into.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mHasDefaultFramebuffer = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Without a complete window framebuffer OnRender skips the final copy, and the frame can still
    // be fetched from mFinal with ReadPixels.
    mPresent = mHasDefaultFramebuffer;
    // GL keeps an error flag until it is read, so this one check covers the calls made during
    // set-up.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        Log::Error("GL renderer set-up failed with GL error " + std::to_string(error));
        return false;
    }
    return true;
}

// ---- meshes ----

void GLRenderDevice::WriteVertices(const MeshData& data)
{
    // Interleaves the separate arrays of the mesh into mVertexScratch. An empty optional array is
    // replaced by a constant: normal up, tangent along x, white, uv 0. An array that is not empty
    // must have an entry for each position, since it is indexed without a check.
    const size_t n = data.VertexCount();
    mVertexScratch.resize(n * kFloatsPerVertex);
    float* out = mVertexScratch.data();
    for (size_t i = 0; i < n; ++i, out += kFloatsPerVertex)
    {
        const Vec3& p = data.positions[i];
        const Vec3 nrm = data.normals.empty() ? Vec3(0, 1, 0) : data.normals[i];
        const Vec4 t = data.tangents.empty() ? Vec4(1, 0, 0, 1) : data.tangents[i];
        const Color c = data.colors.empty() ? Color{1, 1, 1, 1} : data.colors[i];
        const Vec2 uv = data.uv.empty() ? Vec2(0.0f) : data.uv[i];
        const float v[kFloatsPerVertex] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, t.x,  t.y,
                                           t.z, t.w, c.r, c.g,   c.b,   c.a,   uv.x, uv.y};
        std::memcpy(out, v, sizeof(v));
    }
}

// Writes the mesh's vertices and indices into its existing buffers. With reallocate the buffers
// first get new storage of the capacities in info; without it the data has to fit into the storage
// they already have, because glBufferSubData cannot enlarge a buffer.
void GLRenderDevice::UploadMesh(GpuMesh& mesh, const MeshData& data, const MeshInfo& info, bool reallocate)
{
    WriteVertices(data);
    const GLenum usage = info.usage == MeshUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The vertex array comes first: the element buffer binding is part of its state, so binding
    // the index buffer with another vertex array bound would change that one instead.
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    if (reallocate)
    {
        // Storage is reserved for the capacity, not for the current size, which leaves room for
        // later updates. A capacity of 1000 vertices takes 1000 * 16 * 4 = 64000 bytes.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(info.vertexCapacity * kFloatsPerVertex * sizeof(float)),
                     nullptr, usage);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(info.indexCapacity * sizeof(uint32_t)), nullptr,
                     usage);
    }
    if (!mVertexScratch.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(mVertexScratch.size() * sizeof(float)),
                        mVertexScratch.data());
    const std::vector<uint32_t>* indices = &data.indices;
    // The old chunks describe the old index order, so they go even when the mesh gets no new ones.
    // A mesh without chunks is drawn whole by DrawItems.
    mesh.chunks.clear();
    if (info.usage == MeshUsage::Static)
    {
        // Build works on a copy because the caller's mesh data is const. The chunks' index ranges
        // refer to this copy, so when there are chunks it has to be the copy that is uploaded;
        // otherwise the original order goes up.
        mIndexScratch = data.indices;
        mesh.chunks = MeshChunks::Build(data.positions, mIndexScratch, kChunkCell);
        if (!mesh.chunks.empty()) indices = &mIndexScratch;
    }
    if (!indices->empty())
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices->size() * sizeof(uint32_t)),
                        indices->data());
    mesh.indexCount = GLsizei(data.indices.size());
    // Unbound so that a later element buffer binding cannot slip into this mesh's vertex array.
    glBindVertexArray(0);
}

// Sets up the vertex array once for the life of the mesh. Later uploads keep the same buffer
// names, even when they reallocate, so the attribute pointers recorded here stay valid.
void GLRenderDevice::OnCreateMesh(uint32_t id, const MeshData& data, const MeshInfo& info)
{
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ebo);
    glBindVertexArray(mesh.vao);
    // glVertexAttribPointer records whichever array buffer is bound at that moment, so the buffer
    // must be bound before the loop below.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Component counts in the order of kFloatsPerVertex. The running offset gives the attributes
    // the byte positions 0, 12, 24, 40 and 56 within the 64-byte vertex.
    const int sizes[5] = {3, 3, 4, 4, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a)
    {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += size_t(sizes[a]) * sizeof(float);
    }
    // The new buffers have names but no storage yet, hence the reallocation.
    UploadMesh(mesh, data, info, true);
    mMeshes[id] = mesh;
}

void GLRenderDevice::OnUpdateMesh(uint32_t id, const MeshData& data, const MeshInfo& info, bool grow)
{
    // An id without a mesh is ignored. The grow flag decides whether the buffers get new storage
    // or are overwritten in place.
    auto it = mMeshes.find(id);
    if (it != mMeshes.end()) UploadMesh(it->second, data, info, grow);
}

void GLRenderDevice::OnDestroyMesh(uint32_t id)
{
    auto it = mMeshes.find(id);
    if (it == mMeshes.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ebo);
    mMeshes.erase(it);
}

// ---- textures ----

GLuint GLRenderDevice::MakeTexture(const Image& image, const TextureOptions& options)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint wrap = options.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const bool linear = options.filter == TextureFilter::Linear;
    // A mipmap filter is chosen only when the levels will be generated: a texture with just level
    // 0 counts as incomplete under such a filter and would not sample its image. Magnification has
    // no mipmap modes, so it depends on the filter option alone.
    const GLint minFilter = options.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                            : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    // Images are stored top row first; GL's t = 0 is the bottom row, so rows go in reversed.
    std::vector<uint8_t> flipped(image.pixels.size());
    // Four bytes a pixel and no padding. In an image three rows high, row 0 of the copy comes from
    // row 2, row 1 from row 1 and row 2 from row 0.
    const size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[size_t(y) * row], &image.pixels[size_t(image.height - 1 - y) * row], row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    // Pixel store settings are global to the context, so GL's default of 4 is put back for whoever
    // uploads next.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

void GLRenderDevice::OnCreateTexture(uint32_t id, const Image& image, const TextureOptions& options)
{
    mTextures[id] = MakeTexture(image, options);
    // The UI renderer is told about the GL name, not the handle id, so it has to hear of each
    // change: see the ForgetTexture calls before a name is deleted.
    mUi.NoteTexture(mTextures[id], image, options);
}

void GLRenderDevice::OnUpdateTexture(uint32_t id, const Image& image, bool resized)
{
    auto it = mTextures.find(id);
    const TextureInfo* info = GetTextureInfo(TextureHandle{id});
    // The options come from the base device's record, so both that record and the GL texture have
    // to exist before anything is changed.
    if (it == mTextures.end() || !info) return;
    if (resized)
    {
        // Forgotten before the deletion, since GL may hand the freed name out again, even to the
        // very next texture. The handle id stays the same for callers; only the name behind it
        // changes.
        mUi.ForgetTexture(it->second);
        glDeleteTextures(1, &it->second);
        it->second = MakeTexture(image, info->options);
        mUi.NoteTexture(it->second, image, info->options);
        return;
    }
    mUi.NoteTexture(it->second, image, info->options);
    // Same size (a raw image or video frame refreshed): overwrite the texels in place.
    const size_t row = size_t(image.width) * 4;
    mTextureScratch.resize(image.pixels.size());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&mTextureScratch[size_t(y) * row], &image.pixels[size_t(image.height - 1 - y) * row],
                    row);
    glBindTexture(GL_TEXTURE_2D, it->second);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    mTextureScratch.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The upload above replaces level 0 only, so the smaller levels would go on showing the old
    // image from a distance.
    if (info->options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

void GLRenderDevice::OnDestroyTexture(uint32_t id)
{
    // A render texture is listed in both maps under one GL name. FreeTarget deletes that name, so
    // the entry in mTextures is just erased; carrying on to the code below would delete it a
    // second time.
    if (auto target = mRenderTargets.find(id); target != mRenderTargets.end())
    {
        FreeTarget(target->second); // its colour texture is the one below
        mRenderTargets.erase(target);
        mTextures.erase(id);
        return;
    }
    auto it = mTextures.find(id);
    if (it == mTextures.end()) return;
    mUi.ForgetTexture(it->second);
    glDeleteTextures(1, &it->second);
    mTextures.erase(it);
}

void GLRenderDevice::OnCreateRenderTexture(uint32_t id, int width, int height)
{
    Target& target = mRenderTargets[id];
    // Colour with a depth buffer, because DrawView depth-tests the items it draws into it.
    MakeTarget(target, width, height, true, false);
    // Black until a camera draws into it.
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Listing the colour attachment as an ordinary texture lets materials and the UI show the
    // render texture through TextureFor with no special case.
    mTextures[id] = target.color;
}

GLuint GLRenderDevice::TextureFor(TextureHandle handle) const
{
    // Tested before the map, where this id has no entry and would come back as plain white.
    if (handle.id == kToastPanelId) return mPanel;
    auto it = mTextures.find(handle.id);
    return it == mTextures.end() ? mWhite : it->second;
}

// ---- targets ----

bool GLRenderDevice::MakeTarget(Target& target, int width, int height, bool depth, bool depthTexture)
{
    // Releases what the target held, so the same call serves for creating and for resizing. The
    // size is recorded even if the framebuffer turns out incomplete; EnsureTargets, which compares
    // sizes, then does not rebuild it and log the error again each frame.
    FreeTarget(target);
    target.width = width;
    target.height = height;
    glGenFramebuffers(1, &target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    // With depthTexture the color member holds a depth texture and the depth argument is not
    // looked at.
    if (!depthTexture)
    {
        glGenTextures(1, &target.color);
        glBindTexture(GL_TEXTURE_2D, target.color);
        // Unsized RGBA given as BGRA bytes: the driver picks a B8G8R8A8 surface, the layout a
        // software rasteriser copies and blends on its fast paths (an RGBA8 one it converts).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
        if (depth)
        {
            // A renderbuffer is enough here, since the scene's depth is tested against but not
            // sampled later.
            glGenRenderbuffers(1, &target.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
        }
    }
    else
    {
        // Shadow map: a depth texture sampled with hardware comparison.
        glGenTextures(1, &target.color);
        glBindTexture(GL_TEXTURE_2D, target.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns the result of testing a reference depth against the
        // stored one: lit when the reference is less than or equal. Together with the linear
        // filter, neighbouring results can be blended, which softens the shadow's edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.color, 0);
        // There is no colour attachment, and a framebuffer whose draw or read buffer names a
        // missing attachment is incomplete in GL 3.3.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves the default framebuffer bound, so a caller that wants to draw into the target has to
    // bind it itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        Log::Error("GL renderer: a " + std::to_string(width) + "x" + std::to_string(height) +
                   " render target is incomplete");
    return complete;
}

void GLRenderDevice::FreeTarget(Target& target)
{
    if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
    if (target.color) glDeleteTextures(1, &target.color);
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    // Clears the names as well as the sizes, so freeing a target twice does not delete a name GL
    // may have given to something else by then.
    target = Target{};
}

// Rebuilds only the targets whose size has changed. OnRender calls this before it binds anything,
// because MakeTarget changes the framebuffer binding.
void GLRenderDevice::EnsureTargets()
{
    const int sceneW = Stats().sceneWidth, sceneH = Stats().sceneHeight;
    // The two history targets share the scene's size and are rebuilt with it. Their new contents
    // are undefined, so the next blend must not read them, which clearing mHistoryValid ensures.
    if (mScene.width != sceneW || mScene.height != sceneH)
    {
        MakeTarget(mScene, sceneW, sceneH, true, false);
        MakeTarget(mHistory[0], sceneW, sceneH, false, false);
        MakeTarget(mHistory[1], sceneW, sceneH, false, false);
        mHistoryValid = false;
    }
    if (mFinal.width != Width() || mFinal.height != Height())
    {
        MakeTarget(mFinal, Width(), Height(), false, false);
        // The depth buffer of the final target is held apart from it, because only frames drawn
        // directly into mFinal need it. AttachFinalDepth connects it on demand.
        if (!mFinalDepth) glGenRenderbuffers(1, &mFinalDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mFinalDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, Width(), Height());
        // MakeTarget has made a new framebuffer with no depth attached, whatever the flag said
        // about the old one. A stale true would make AttachFinalDepth return early and leave
        // direct frames without a depth buffer.
        mFinalDepthAttached = false;
    }
    const int shadowSize = Quality().shadows ? Quality().shadowMapSize : 0;
    // Switching shadows off keeps the old map allocated; Stats().shadowPass then decides whether
    // it is drawn or sampled.
    if (shadowSize > 0 && mShadowMap.width != shadowSize)
        MakeTarget(mShadowMap, shadowSize, shadowSize, false, true);
}

void GLRenderDevice::AttachFinalDepth(bool attach)
{
    // Changing attachments makes the driver validate the framebuffer again, so nothing is done
    // when the state already fits. When it does change, mFinal stays bound afterwards.
    if (attach == mFinalDepthAttached) return;
    glBindFramebuffer(GL_FRAMEBUFFER, mFinal.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, attach ? mFinalDepth : 0);
    mFinalDepthAttached = attach;
}

// ---- frame ----

int GLRenderDevice::FogModeIndex(const FogDesc& fog)
{
    // 0 is no fog, 1 linear, 2 exponential and 3 any other mode. The lit and particle programs
    // both receive these numbers in uFogMode, so they have to agree with the shaders.
    if (!fog.enabled) return 0;
    return fog.mode == FogMode::Linear ? 1 : fog.mode == FogMode::Exponential ? 2 : 3;
}

void GLRenderDevice::ShadowPass(const RenderFrame& frame)
{
    const Mat4& lightViewProjection = ShadowViewProjection();
    glBindFramebuffer(GL_FRAMEBUFFER, mShadowMap.fbo);
    // The viewport is left at the map's size; DrawView sets its own before it draws.
    glViewport(0, 0, mShadowMap.width, mShadowMap.height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both sides cast, so open meshes (planes, skid strips) shadow too.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, by 2 times the polygon's slope plus 4 of the
    // smallest depth steps. Without it a lit surface would partly shadow itself through rounding.
    glPolygonOffset(2.0f, 4.0f);
    mShadow.Use();
    for (uint32_t index : ShadowCasters())
    {
        const DrawItem& item = frame.items[index];
        auto it = mMeshes.find(item.mesh.id);
        // The casters are indices into frame.items and may name a mesh that is gone or has no
        // triangles.
        if (it == mMeshes.end() || it->second.indexCount == 0) continue;
        const Mat4 mvp = lightViewProjection * item.model;
        glUniformMatrix4fv(mShadowMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glBindVertexArray(it->second.vao);
        // A chunked mesh is drawn whole here; its chunks are culled against a camera's view in
        // DrawItems only.
        glDrawElements(GL_TRIANGLES, it->second.indexCount, GL_UNSIGNED_INT, nullptr);
        ++MutableStats().drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// DrawView calls this twice for a view, for the opaque and then the transparent items.
// transparentPass selects the items and the sort direction; blending and depth writes are up to
// the caller.
void GLRenderDevice::DrawItems(const RenderFrame& frame, const CameraDesc& camera, const Mat4& viewProjection,
                               const std::vector<uint32_t>& visible, bool shadows, bool transparentPass)
{
    const Mat4& lightViewProjection = ShadowViewProjection();
    // The program and its uniform locations must come from the same variant.
    const int variant = LitVariant();
    mLit[variant].Use();
    const LitUniforms& u = mLitU[variant];
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // The hemisphere: the scene's ambient from the sky, a darker, warmer share of it from the ground.
    const Vec3 ambient = ToVec3(frame.ambient);
    glUniform1i(u.hemisphere, Quality().hemisphereAmbient ? 1 : 0);
    glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
    // For a grey ambient of 0.5 the ground share is (0.39, 0.36, 0.31).
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(ambient * Vec3(0.78f, 0.72f, 0.62f)));
    glUniform1i(u.softShadows, Quality().softShadows ? 1 : 0);
    const bool sunOn = frame.sun.enabled && frame.sun.intensity > 0.0f;
    glUniform1i(u.sunOn, sunOn ? 1 : 0);
    Vec3 toSun = -frame.sun.direction;
    // A zero direction cannot be normalised without dividing by zero, so the sun then stands
    // straight overhead. DrawSky uses the same fallback, which keeps the disc and the lighting in
    // agreement.
    toSun = glm::length(toSun) > 1e-6f ? glm::normalize(toSun) : Vec3(0, 1, 0);
    glUniform3fv(u.toSun, 1, glm::value_ptr(toSun));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(ToVec3(frame.sun.color) * frame.sun.intensity));
    // Lights beyond the limit are dropped in list order, which also keeps the two fixed arrays
    // below within bounds.
    const int points = int(std::min(frame.pointLights.size(), RenderFrame::kMaxPointLights));
    glUniform1i(u.pointCount, points);
    if (points > 0)
    {
        Vec4 positionRange[RenderFrame::kMaxPointLights];
        Vec3 colour[RenderFrame::kMaxPointLights];
        for (int i = 0; i < points; ++i)
        {
            const PointLightDesc& light = frame.pointLights[size_t(i)];
            // The range is packed into w and kept at 0.001 or more, so the shader does not receive
            // a zero range.
            positionRange[i] = Vec4(light.position, std::max(light.range, 1e-3f));
            colour[i] = ToVec3(light.color) * light.intensity;
        }
        glUniform4fv(u.pointPositionRange, points, glm::value_ptr(positionRange[0]));
        glUniform3fv(u.pointColor, points, glm::value_ptr(colour[0]));
    }
    const FogDesc& fog = Fog();
    glUniform1i(u.fogMode, FogModeIndex(fog));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(ToVec3(fog.color)));
    glUniform3f(u.fogParams, fog.start, fog.end, fog.density);
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(camera.position));
    // Texture unit 0 holds the item's texture and unit 1 the shadow map, matching the binds below.
    glUniform1i(u.texture, 0);
    glUniform1i(u.shadowMap, 1);
    glUniform1f(u.shadowStrength, std::clamp(frame.sun.shadowStrength, 0.0f, 1.0f));
    if (shadows)
    {
        glUniform2f(u.shadowTexel, 1.0f / float(mShadowMap.width), 1.0f / float(mShadowMap.height));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mShadowMap.color);
        // Back to unit 0, since the loop below binds item textures to whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
    }

    // Opaque items front to back (the depth test then rejects hidden pixels before they are
    // shaded), transparent ones back to front, by distance to the camera.
    mSortScratch.clear();
    for (uint32_t i : visible)
    {
        const DrawItem& item = frame.items[i];
        // Items without a mesh are dropped here, so the find in the draw loop can be dereferenced
        // without a test.
        if (item.material.transparent != transparentPass || !mMeshes.count(item.mesh.id)) continue;
        const float distance = DistanceToItem(item, camera.position);
        // Negating the distance lets one ascending sort serve both passes. Items at 3 and 10 get
        // the keys 3 and 10 when opaque, so the near one is first, and -3 and -10 when
        // transparent, so the far one is.
        mSortScratch.emplace_back(transparentPass ? -distance : distance, i);
    }
    // Stable, so items at equal distance, such as several batches the camera stands in, keep their
    // order in the visible list and do not swap from frame to frame.
    std::stable_sort(mSortScratch.begin(), mSortScratch.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    const Frustum frustum = Frustum::FromViewProjection(viewProjection);
    // Compared by address: DrawView has to pass frame.camera on by reference, as a copy would no
    // longer be taken for the main view.
    const bool mainView = &camera == &frame.camera;
    // GL does not use 0 as the name of a created texture, so the first item binds its own and
    // later ones skip the bind when the texture is unchanged.
    GLuint boundTexture = 0;
    for (const auto& [key, index] : mSortScratch)
    {
        const DrawItem& item = frame.items[index];
        const GpuMesh& mesh = mMeshes.find(item.mesh.id)->second;
        if (mesh.indexCount == 0) continue;
        const MaterialDesc& m = item.material;
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item.model));
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling:
        // a model stretched by 2 along x multiplies the normal's x by 0.5.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(u.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
        glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform1i(u.useVertexColor, m.useVertexColors ? 1 : 0);
        glUniform1i(u.unlit, m.unlit ? 1 : 0);
        glUniform3f(u.emissive, m.emissive.r, m.emissive.g, m.emissive.b);
        glUniform1i(u.shadowOn, shadows && item.receiveShadows ? 1 : 0);
        const GLuint texture = TextureFor(m.texture);
        if (texture != boundTexture)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        glBindVertexArray(mesh.vao);
        if (mesh.chunks.empty())
        {
            glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
            ++MutableStats().drawCalls;
            continue;
        }
        const size_t culled = DrawVisibleChunks(mesh, item.model, frustum);
        // Only the main view's culled chunks are taken off the triangle count. The min keeps the
        // unsigned count from wrapping below zero.
        if (mainView) MutableStats().triangles -= std::min<size_t>(culled, Stats().triangles);
    }
    glBindVertexArray(0);
}

// Draws the chunks of one mesh whose world boxes meet the frustum, and returns the number of
// triangles left out. The caller must have bound the mesh's vertex array and set the item's
// uniforms.
size_t GLRenderDevice::DrawVisibleChunks(const GpuMesh& mesh, const Mat4& model, const Frustum& frustum)
{
    mRangeCounts.clear();
    mRangeOffsets.clear();
    size_t culled = 0;
    uint32_t rangeEnd = 0;
    for (const MeshChunk& chunk : mesh.chunks)
    {
        Vec3 worldMin, worldMax;
        MeshChunks::WorldBox(model, chunk.boundsMin, chunk.boundsMax, worldMin, worldMax);
        if (!frustum.Intersects(worldMin, worldMax))
        {
            culled += chunk.indexCount / 3;
            continue;
        }
        // Visible chunks that follow each other in the index buffer become one range. With chunks
        // at 0 (300 indices), 300 (600) and 900 (90), all visible, there is one range of 990; if
        // the middle one is culled, there are two, 0 with 300 and 900 with 90.
        if (!mRangeCounts.empty() && rangeEnd == chunk.firstIndex)
        {
            mRangeCounts.back() += GLsizei(chunk.indexCount);
        }
        else
        {
            mRangeCounts.push_back(GLsizei(chunk.indexCount));
            // With an element buffer bound, GL takes this pointer as a byte offset: first index
            // 300 becomes 1200.
            mRangeOffsets.push_back(
                reinterpret_cast<const void*>(size_t(chunk.firstIndex) * sizeof(uint32_t)));
        }
        rangeEnd = chunk.firstIndex + chunk.indexCount;
    }
    // All ranges go out in a single call and count as one draw; a mesh with every chunk culled
    // issues none.
    if (!mRangeCounts.empty())
    {
        glMultiDrawElements(GL_TRIANGLES, mRangeCounts.data(), GL_UNSIGNED_INT, mRangeOffsets.data(),
                            GLsizei(mRangeCounts.size()));
        ++MutableStats().drawCalls;
    }
    return culled;
}

// Turns the particles into camera-facing quads on the CPU and draws them from far to near. It
// relies on DrawView having enabled the depth test, so opaque items still hide them.
void GLRenderDevice::DrawParticles(const RenderFrame& frame, const CameraDesc& cam,
                                   const Mat4& viewProjection)
{
    // The count set for the frame, which may be lower than the number of particles in the list.
    const size_t drawn = Stats().particlesDrawn;
    if (drawn == 0) return;
    const Vec3 forward = cam.rotation * Vec3(0, 0, 1);
    const Vec3 right = cam.rotation * Vec3(1, 0, 0);
    const Vec3 up = cam.rotation * Vec3(0, 1, 0);

    // Depth along the view axis; over budget, only the nearest are kept.
    mParticleOrder.clear();
    for (size_t i = 0; i < frame.particles.size(); ++i)
        mParticleOrder.emplace_back(glm::dot(frame.particles[i].position - cam.position, forward), i);
    if (drawn < mParticleOrder.size())
    {
        // Moves the entries with the smallest depths to the front without ordering them, which is
        // cheaper than sorting particles that are about to be cut off.
        std::nth_element(mParticleOrder.begin(), mParticleOrder.begin() + std::ptrdiff_t(drawn),
                         mParticleOrder.end());
        mParticleOrder.resize(drawn);
    }
    // Farthest first, because alpha blending needs what lies behind to be in the target already.
    std::sort(mParticleOrder.begin(), mParticleOrder.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    mParticleVertices.clear();
    for (const auto& [depth, index] : mParticleOrder)
    {
        const ParticleDesc& p = frame.particles[index];
        const float half = p.size * 0.5f;
        const float a = glm::radians(p.rotation);
        // Rotates the camera's right and up axes about the view direction and scales them to half
        // the size. At 90 degrees r points along up and u along minus right, a quarter turn of the
        // quad.
        const Vec3 r = (right * std::cos(a) + up * std::sin(a)) * half;
        const Vec3 u = (up * std::cos(a) - right * std::sin(a)) * half;
        const Vec3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u,
                                 p.position + r - u};
        const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Two triangles that share the diagonal from corner 0 to corner 2, so a particle takes six
        // vertices. The draw loop below counts on that when it multiplies by 6.
        for (int k : {0, 1, 2, 0, 2, 3})
            mParticleVertices.push_back(ParticleVertex{corners[k].x, corners[k].y, corners[k].z, uvs[k].x,
                                                       uvs[k].y, p.color.r, p.color.g, p.color.b, p.color.a});
    }

    glBindVertexArray(mParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, mParticleVbo);
    if (mParticleVertices.size() > mParticleCapacity)
    {
        // Capacity is counted in vertices and at least doubles, so a slowly growing effect does
        // not reallocate each frame. With room for 600 and 660 needed it becomes 1200.
        mParticleCapacity = std::max(mParticleVertices.size(), mParticleCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mParticleCapacity * sizeof(ParticleVertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(mParticleVertices.size() * sizeof(ParticleVertex)),
                    mParticleVertices.data());

    mParticle.Use();
    glUniformMatrix4fv(mParticleViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(mParticleTexture, 0);
    glUniform1i(mParticleFogMode, FogModeIndex(Fog()));
    glUniform3fv(mParticleFogColor, 1, glm::value_ptr(ToVec3(Fog().color)));
    glUniform3f(mParticleFogParams, Fog().start, Fog().end, Fog().density);
    glUniform3fv(mParticleCamera, 1, glm::value_ptr(cam.position));
    glEnable(GL_BLEND);
    // Particles are tested against the depth buffer but do not write to it, otherwise the
    // transparent edge of one could cut a hole into whatever is drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Consecutive particles with the same texture and blend mode share one draw.
    size_t start = 0;
    // Only neighbours are joined, since grouping across the list would break the depth order.
    // Textures A, A, B, A give three draws, starting at vertices 0, 12 and 18.
    while (start < mParticleOrder.size())
    {
        const ParticleDesc& first = frame.particles[mParticleOrder[start].second];
        size_t end = start + 1;
        while (end < mParticleOrder.size())
        {
            const ParticleDesc& next = frame.particles[mParticleOrder[end].second];
            if (next.texture != first.texture || next.additive != first.additive) break;
            ++end;
        }
        glUniform1i(mParticleAdditive, first.additive ? 1 : 0);
        // Additive particles add their colour, weighted by alpha, to what is there. The others
        // blend as usual, but with a source factor of 1 for alpha: 0.5 over an empty 0 stores 0.5,
        // where the colour factor would give 0.25.
        if (first.additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, first.texture ? TextureFor(first.texture) : mSoftDot);
        glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
        ++MutableStats().drawCalls;
        start = end;
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GLRenderDevice::DrawSky(const RenderFrame& frame, const Mat4& viewProjection)
{
    mSky.Use();
    // The inverse takes clip-space points back to the world, which is what turns a position on the
    // screen into a view direction.
    const Mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(mSkyU.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(mSkyU.zenith, 1, glm::value_ptr(ToVec3(frame.sky.zenith)));
    // With fog on, its colour replaces the haze, so distant fogged items fade into the same colour
    // as the sky behind them.
    const Color haze = Fog().enabled ? Fog().color : frame.sky.haze;
    glUniform3fv(mSkyU.haze, 1, glm::value_ptr(ToVec3(haze)));
    const bool sunOn = frame.sun.enabled && frame.sun.intensity > 0.0f;
    glUniform1i(mSkyU.sunOn, sunOn ? 1 : 0);
    const Vec3 toSun = glm::length(frame.sun.direction) > 1e-6f ? -glm::normalize(frame.sun.direction)
                                                                 : Vec3(0, 1, 0);
    glUniform3fv(mSkyU.toSun, 1, glm::value_ptr(toSun));
    glUniform3fv(mSkyU.sunColor, 1, glm::value_ptr(ToVec3(frame.sun.color) * frame.sun.intensity));
    // Passed as a cosine, the form that compares directly with the dot product of two unit
    // directions. The clamp turns a setting of 0 into 0.05 degrees and limits large ones to 20,
    // whose cosine is about 0.94.
    glUniform1f(mSkyU.sunCos, std::cos(glm::radians(std::clamp(frame.sky.sunDiscDegrees, 0.05f, 20.0f))));
    // Only where the depth buffer still holds the clear value: nothing is drawn there.
    glDepthMask(GL_FALSE);
    // Less-or-equal lets a depth equal to the clear value pass; a strict comparison would reject
    // it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(mEmptyVao);
    // One triangle large enough to cover the view, with its corners made in the vertex shader
    // since no attributes are bound.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++MutableStats().drawCalls;
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GLRenderDevice::Composite(const RenderFrame& frame)
{
    GLuint source = mScene.color;
    if (frame.effects.motionBlur && frame.hasCamera)
    {
        // Blend this frame with the accumulated previous ones, ping-ponging two targets.
        const int next = 1 - mHistoryIndex;
        // A texture must not be read while it is being drawn into, so the blend reads the history
        // at mHistoryIndex and writes the other one.
        glBindFramebuffer(GL_FRAMEBUFFER, mHistory[next].fbo);
        glViewport(0, 0, mHistory[next].width, mHistory[next].height);
        mBlend.Use();
        glUniform1i(mBlendCurrent, 0);
        glUniform1i(mBlendHistory, 1);
        // Weight 0 ignores the history when its contents are undefined, stale or to be restarted.
        // The cap of 0.95 keeps the old frames from taking over completely.
        glUniform1f(mBlendWeight, mHistoryValid && !frame.effects.restartHistory
                                      ? std::clamp(frame.effects.motionBlurAmount, 0.0f, 0.95f)
                                      : 0.0f);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mHistory[mHistoryIndex].color);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mScene.color);
        glBindVertexArray(mEmptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++MutableStats().drawCalls;
        mHistoryIndex = next;
        mHistoryValid = true;
        // The upscale below then shows the blended image and not the bare scene.
        source = mHistory[next].color;
    }
    else
    {
        // No frame is accumulated while the effect is off, so switching it on again must start
        // afresh and not blend in an old picture.
        mHistoryValid = false;
    }

    // Scale the scene up to the window (linear filtering) into the final target.
    glBindFramebuffer(GL_FRAMEBUFFER, mFinal.fbo);
    glViewport(0, 0, mFinal.width, mFinal.height);
    mUpscale.Use();
    glUniform1i(mUpscaleSource, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(mEmptyVao);
    // Six vertices here, for a quad of two triangles; the blend pass uses a single triangle.
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++MutableStats().drawCalls;
    glBindVertexArray(0);
}

// Draws one camera's view into the framebuffer the caller has bound, within the given pixel
// rectangle. It sets the state it needs at the start and turns blending, depth test and culling
// off at the end, so views can follow each other.
void GLRenderDevice::DrawView(const RenderFrame& frame, const CameraDesc& cam,
                              const std::vector<uint32_t>& visible, const Rect& pixels)
{
    const Mat4 viewProjection = QualityViewProjection(cam);
    // The same condition under which OnRender runs ShadowPass, so the map is sampled only in a
    // frame that has drawn it.
    const bool shadows = Stats().shadowPass && mShadowMap.fbo != 0;
    const int vx = int(pixels.x), vy = int(pixels.y), vw = int(pixels.width), vh = int(pixels.height);
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but respects the scissor rectangle. Without it, a small view
    // would wipe out the views already drawn around it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
    // glClear leaves depth alone while depth writes are masked off, so they are switched on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // the engine winds front faces clockwise, and so does the image
    glDisable(GL_BLEND);
    DrawItems(frame, cam, viewProjection, visible, shadows, false);
    // After the opaque items, so that only uncovered pixels are shaded, and before anything
    // blended, which needs the sky as its background.
    if (frame.sky.enabled) DrawSky(frame, viewProjection);
    DrawParticles(frame, cam, viewProjection);
    // DrawParticles has left blending off and depth writes on, so both are set again for the
    // transparent items. These test depth but do not write it, and so cannot hide one another.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(frame, cam, viewProjection, visible, shadows, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

Rect GLRenderDevice::ScenePixels(const CameraDesc& cam) const
{
    // The viewport is given in fractions of the target: (0.5, 0, 0.5, 1) on a 1280 by 720 scene
    // becomes x 640, y 0, width 640 and height 720. Width and height are at least one pixel,
    // however small the fraction.
    const Rect& vp = cam.viewport;
    const float x = std::round(vp.x * float(mScene.width));
    const float y = std::round(vp.y * float(mScene.height));
    const float w = std::max(1.0f, std::round(vp.width * float(mScene.width)));
    const float h = std::max(1.0f, std::round(vp.height * float(mScene.height)));
    return Rect{x, y, w, h};
}

void GLRenderDevice::DrawTextureViews(const RenderFrame& frame)
{
    if (!TextureViewsDue()) return; // they keep what they last showed
    for (const CameraDesc& view : frame.views)
    {
        auto target = mRenderTargets.find(view.target.id);
        // Views without a target belong to DrawScreenViews, and a target that is no longer there
        // is passed over.
        if (!view.target || target == mRenderTargets.end()) continue;
        CullItems(frame, QualityViewProjection(view), view.position, false, mViewScratch);
        // A surface showing this very texture cannot be drawn into it (a feedback loop).
        std::erase_if(mViewScratch,
                      [&](uint32_t i) { return frame.items[i].material.texture == view.target; });
        glBindFramebuffer(GL_FRAMEBUFFER, target->second.fbo);
        // Fills the whole texture; the camera's viewport fractions are not applied here.
        DrawView(frame, view, mViewScratch,
                 Rect{0.0f, 0.0f, float(target->second.width), float(target->second.height)});
    }
}

// The loop takes the views in list order, so it needs them sorted by rising depth. With the main
// camera at 0 and views at -1, 1 and 2 the order is -1, main, 1, 2. At equal depth the view is
// drawn first and the main camera over it.
void GLRenderDevice::DrawScreenViews(const RenderFrame& frame)
{
    // The main camera takes its place among the screen views by depth; a later view draws over it.
    bool mainDrawn = false;
    auto drawMain = [&]
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mSceneFbo);
        DrawView(frame, frame.camera, VisibleItems(), ScenePixels(frame.camera));
        mainDrawn = true;
    };
    for (const CameraDesc& view : frame.views)
    {
        if (view.target) continue;
        if (!mainDrawn && view.depth > frame.camera.depth) drawMain();
        // mViewScratch is refilled for each view, while the main camera uses the base device's
        // VisibleItems list.
        CullItems(frame, QualityViewProjection(view), view.position, false, mViewScratch);
        glBindFramebuffer(GL_FRAMEBUFFER, mSceneFbo);
        DrawView(frame, view, mViewScratch, ScenePixels(view));
    }
    // Reached when no screen view lies deeper than the main camera, or when there are none at all.
    if (!mainDrawn) drawMain();
}

bool GLRenderDevice::CoversTarget(const RenderFrame& frame) const
{
    if (!frame.hasCamera) return false;
    // Compares the rounded pixels that DrawView will use, not the fractions, so a viewport that
    // rounds to the full size counts as covering.
    const Rect pixels = ScenePixels(frame.camera);
    return pixels.x <= 0.0f && pixels.y <= 0.0f && pixels.width >= float(mScene.width) &&
           pixels.height >= float(mScene.height);
}

void GLRenderDevice::OnRender(const RenderFrame& frame)
{
    EnsureTargets();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // At full size without motion blur the scene draws straight into the final target: the
    // copy would be a full-screen pass for nothing.
    const bool direct = mScene.width == mFinal.width && mScene.height == mFinal.height &&
                        !(frame.effects.motionBlur && frame.hasCamera);
    // A direct frame needs depth testing in mFinal; otherwise mFinal only receives the upscaled
    // picture and goes without.
    AttachFinalDepth(direct);
    // DrawScreenViews binds this framebuffer again for each view, as the shadow and texture passes
    // in between bind their own.
    mSceneFbo = direct ? mFinal.fbo : mScene.fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, mSceneFbo);
    glViewport(0, 0, mScene.width, mScene.height);
    // Outside every camera's viewport rect the frame is black; a main camera over the whole
    // target clears all of it itself.
    if (!CoversTarget(frame))
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Without a camera the frame stays black, and the UI and toasts are still drawn over it.
    if (frame.hasCamera)
    {
        // The map has to be complete before any view samples it, and the texture views come before
        // the screen views so that surfaces showing them have this frame's picture.
        if (Stats().shadowPass && mShadowMap.fbo != 0) ShadowPass(frame);
        DrawTextureViews(frame);
        DrawScreenViews(frame);
    }

    if (direct)
    {
        // Composite did not run, so the history has missed this frame and must not be blended into
        // a later one.
        mHistoryValid = false;
        glBindFramebuffer(GL_FRAMEBUFFER, mFinal.fbo);
        glViewport(0, 0, mFinal.width, mFinal.height);
    }
    else
    {
        Composite(frame);
    }

    // Lets the UI renderer resolve handles by the same rules as the scene, the reserved toast
    // panel id included.
    auto lookup = [this](TextureHandle handle) { return TextureFor(handle); };
    mUi.Draw(frame.ui, Width(), Height(), Text(), lookup, MutableStats());
    mToastList.Clear();
    // Toasts go into a list of their own, drawn after the frame's UI so that they lie on top of
    // it.
    AppendToasts(frame, TextureHandle{kToastPanelId}, mPanelBorder, mPanelSize, mToastList);
    mUi.Draw(mToastList, Width(), Height(), Text(), lookup, MutableStats());
    glDisable(GL_BLEND);

    if (mPresent)
    {
        // Copies colour one to one from the final target to the window, so nearest filtering loses
        // nothing.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mFinal.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, Width(), Height(), 0, 0, Width(), Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Reading the flag also clears it, so an error is reported with the frame it came from and not
    // again in the next.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        Log::Error("GL renderer: GL error " + std::to_string(error) + " during the frame");
}

Image GLRenderDevice::ReadPixels()
{
    // Before the first frame there is nothing to read, and the caller gets an untouched image of
    // the window's size.
    if (!mFinal.fbo) return Image(Width(), Height());
    // The size of what was rendered, even if the window was resized since.
    Image image(mFinal.width, mFinal.height);
    // Reads the final target and not the window, so this works without a window framebuffer too.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mFinal.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL delivers the bottom row first while Image keeps the top row first, so the rows are copied
    // in reverse, as in MakeTexture.
    std::vector<uint8_t> bottomUp(image.pixels.size());
    glReadPixels(0, 0, mFinal.width, mFinal.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&image.pixels[size_t(y) * row], &bottomUp[size_t(image.height - 1 - y) * row], row);
    return image;
}

void GLRenderDevice::Finish()
{
    // Blocks until the GPU has carried out everything issued so far, not merely accepted it.
    glFinish();
}

} // namespace eng
