// The sphere-map render pass: the six face textures laid over a tessellated
// half sphere by object-linear texture generation and a projective texture
// matrix per face, each kept to its part of the window by a scissor rectangle.
#include "render/render_pass.h"

#include "platform/win32_api.h"  // before GL/gl.h, which defines APIENTRY only if it is not yet
#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>

#include "render/disc_table.h"
#include "render/generation.h"
#include "render/output_options.h"
#include "render/sphere_map_geometry.h"

// One vertex of the disc as the vertex arrays hold it, normal first.
struct DiscVertex {
    float normal[3];
    float vertex[4];
};

// The disc goes out through vertex arrays, which the GL takes in far fewer
// calls than one per normal and vertex: one draw per ring for every count
// the readers let through, and pieces of that many segments beyond it. The
// pieces overlap by one edge and together make the same triangles as one
// primitive would. The pass is never re-entered, so one buffer serves.
enum { kPieceSegments = MaxTessellation };
static DiscVertex discVertices[2 * (kPieceSegments + 1)];

// Sphere point at polar angle t (sine s, cosine c) and azimuth a (cosine ca,
// sine sa), stored as the point times cos t with w = cos t: it lands on
// screen at radius sin t, and texture generation reads the undivided
// components.
static void SetSpherePoint(DiscVertex* v, float s, float c, float ca, float sa)
{
    v->normal[0] = s * ca;
    v->normal[1] = s * sa;
    v->normal[2] = c;
    v->vertex[0] = c * s * ca;
    v->vertex[1] = c * s * sa;
    v->vertex[2] = c * c;
    v->vertex[3] = c;
}

static void DrawVertices(GLenum mode, const DiscVertex* v, int count)
{
    glNormalPointer(GL_FLOAT, sizeof(DiscVertex), v->normal);
    glVertexPointer(4, GL_FLOAT, sizeof(DiscVertex), v->vertex);
    glDrawArrays(mode, 0, count);
}

// The part of the window a face's scissor rectangle lets through, in the
// pass's screen coordinates (-1 to 1), widened by a margin: a disc segment
// wholly outside it cannot leave a fragment, so it is not sent. Sending
// fewer segments of the same strips gives the same triangles.
struct ScreenBox {
    float x0, y0, x1, y1;
};
static const ScreenBox wholeScreen = {-2.0f, -2.0f, 2.0f, 2.0f};

// The smallest and largest of r a and r b over r in [inner, outer] (both 0
// or more): the extent of a segment along one axis.
static void Extent(float a, float b, float inner, float outer, float* low, float* high)
{
    float least = a < b ? a : b, most = a < b ? b : a;
    *low = least < 0.0f ? outer * least : inner * least;
    *high = most < 0.0f ? inner * most : outer * most;
}

// Whether the segment between azimuths i and i + 1 and radii inner and
// outer (sin t of its edges) can reach into box: its four corners' bounding
// box meets it.
static int SegmentReaches(const DiscTable& table, int i, float inner, float outer, const ScreenBox& box)
{
    float x0, x1, y0, y1;
    Extent(table.azimuthCos[i], table.azimuthCos[i + 1], inner, outer, &x0, &x1);
    Extent(table.azimuthSin[i], table.azimuthSin[i + 1], inner, outer, &y0, &y1);
    return x1 >= box.x0 && x0 <= box.x1 && y1 >= box.y0 && y0 <= box.y1;
}

// The first segment at or after i that reaches into box, and the end of the
// run of reaching segments that starts there.
static int NextRun(const DiscTable& table, int i, float inner, float outer, const ScreenBox& box, int* end)
{
    int n = table.count;
    while (i < n && !SegmentReaches(table, i, inner, outer, box)) ++i;
    *end = i;
    while (*end < n && SegmentReaches(table, *end, inner, outer, box)) ++*end;
    return i;
}

// The centre and the first ring's rim, at t = pi / n, as triangle fans of the
// segments that reach into box.
static void DrawFan(const DiscTable& table, const ScreenBox& box)
{
    float s = table.edgeSin[1], c = table.edgeCos[1];
    DiscVertex* v = discVertices;
    v[0] = DiscVertex{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    int end = 0;
    for (int start = NextRun(table, 0, 0.0f, s, box, &end); start < end;
         start = NextRun(table, end, 0.0f, s, box, &end))
        for (int first = start; first < end; first += kPieceSegments) {
            int last = end - first < kPieceSegments ? end : first + kPieceSegments;
            for (int i = first; i <= last; ++i)
                SetSpherePoint(&v[1 + i - first], s, c, table.azimuthCos[i], table.azimuthSin[i]);
            DrawVertices(GL_TRIANGLE_FAN, v, last - first + 2);
        }
}

// The ring between edges k - 1 and k, inner vertex first, of the segments
// that reach into box.
static void DrawRing(const DiscTable& table, int k, const ScreenBox& box)
{
    float si = table.edgeSin[k - 1], ci = table.edgeCos[k - 1], so = table.edgeSin[k], co = table.edgeCos[k];
    DiscVertex* v = discVertices;
    int end = 0;
    for (int start = NextRun(table, 0, si, so, box, &end); start < end; start = NextRun(table, end, si, so, box, &end))
        for (int first = start; first < end; first += kPieceSegments) {
            int last = end - first < kPieceSegments ? end : first + kPieceSegments;
            for (int i = first; i <= last; ++i) {
                float ca = table.azimuthCos[i], sa = table.azimuthSin[i];
                SetSpherePoint(&v[2 * (i - first)], si, ci, ca, sa);
                SetSpherePoint(&v[2 * (i - first) + 1], so, co, ca, sa);
            }
            DrawVertices(GL_QUAD_STRIP, v, 2 * (last - first + 1));
        }
}

static void DrawRings(const DiscTable& table, const ScreenBox& box)
{
    int n = table.count;
    for (int j = 2; j <= n - 1; ++j) {
        float inner = table.edgeCos[j - 1], outer = table.edgeCos[j];
        if (fabsf(inner) < ringCosineCutoff || fabsf(outer) < ringCosineCutoff) return;
        // A ring reaching past the rim has w < 0 at its outer edge. In exact
        // arithmetic it folds onto its inner edge and draws nothing, but the
        // rounded vertices make it clip into thin spikes running out to the
        // window's edges (odd counts below 159), so it is not sent.
        if (outer < 0.0f) return;
        // Rings grow outwards; once one lies wholly beyond the box, so do all
        // that follow.
        float reach = table.edgeSin[j - 1];
        if (reach > fmaxf(fmaxf(-box.x0, box.x1), fmaxf(-box.y0, box.y1)) * 1.5f) return;
        DrawRing(table, j, box);
    }
}

static void DrawDiscWithin(const ScreenBox& box)
{
    int n = generation.settings.tessellation;
    if (n <= 0) return;
    DiscTable table = DiscTableFor(n);
    if (table.count == 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    DrawFan(table, box);
    if (n > 2) DrawRings(table, box);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Fills what the disc left empty (corners, the ring beyond its last ring):
// it lies at the far end of the disc's depth range, so the depth test hides
// it wherever this face's disc was drawn.
static void DrawCornerQuad(void)
{
    glBegin(GL_POLYGON);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glEnd();
}

static void LoadFaceTextureMatrix(const FaceView& view)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glScalef(0.5f, 0.5f, 1.0f);
    glTranslatef(1.0f, 1.0f, 0.0f);
    glFrustum(-textureFrustumHalfWidth, textureFrustumHalfWidth, -textureFrustumHalfWidth, textureFrustumHalfWidth, 1.0,
              100.0);
    if (view.preAngle != 0.0f) glRotatef(view.preAngle, view.preAxis[0], view.preAxis[1], view.preAxis[2]);
    glRotatef(view.angle, view.axis[0], view.axis[1], view.axis[2]);
    glTranslatef(0.0f, 0.0f, -1.0f);
}

// Each face keeps the one of its two projected images that lies in its part
// of the window (FaceScissor).
static ScreenBox SetFaceScissor(int face, int32_t w, int32_t h)
{
    if (face == Back) {
        glDisable(GL_SCISSOR_TEST);
        return wholeScreen;
    }
    glEnable(GL_SCISSOR_TEST);
    int32_t rect[4];
    FaceScissor(face, w, h, rect);
    glScissor(rect[0], rect[1], rect[2], rect[3]);
    if (w <= 0 || h <= 0) return wholeScreen;
    // Two pixels of margin hold off any rounding of the vertices.
    float mx = 4.0f / (float)w, my = 4.0f / (float)h;
    return ScreenBox{2.0f * (float)rect[0] / (float)w - 1.0f - mx, 2.0f * (float)rect[1] / (float)h - 1.0f - my,
                     2.0f * (float)(rect[0] + rect[2]) / (float)w - 1.0f + mx,
                     2.0f * (float)(rect[1] + rect[3]) / (float)h - 1.0f + my};
}

static void SetTextureGeneration(void)
{
    const GLfloat planeS[4] = {2.0f, 0.0f, 0.0f, 0.0f};
    const GLfloat planeT[4] = {0.0f, 2.0f, 0.0f, 0.0f};
    const GLfloat planeR[4] = {0.0f, 0.0f, 0.0f, 2.0f};
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_R, GL_OBJECT_PLANE, planeR);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
}

void DrawSphereMap(void)
{
    if (generation.glReady == 0) return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    SetTextureGeneration();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 6.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int32_t w = generation.outputWindow.viewportWidth;
    int32_t h = generation.outputWindow.viewportHeight;
    int corners = generation.settings.fillCorners == 1;
    for (int face = Back; face <= Top; ++face) {
        glBindTexture(GL_TEXTURE_2D, generation.faceTextures[face]);
        LoadFaceTextureMatrix(faceViews[face]);
        glMatrixMode(GL_MODELVIEW);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawDiscWithin(SetFaceScissor(face, w, h));
        if (corners) DrawCornerQuad();
        glDisable(GL_SCISSOR_TEST);
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_2D);
}

static void DrainGlErrors(void)
{
    // GL keeps one flag per error kind, so a handful of calls empties it; the
    // bound only guards against a lost context that reports an error forever.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void PresentFrame(void)
{
    if (generation.glReady == 0) return;
    // After a failed swap the errors stay queued.
    if (SwapBuffers(generation.outputWindow.deviceContext)) DrainGlErrors();
}

void RenderPass(void)
{
    if (generation.glReady == 0) return;
    DrawSphereMap();
    PresentFrame();
}
