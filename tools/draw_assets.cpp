// draw_assets: draws the built-in pictures and the program icon of trio.
//
// Usage: draw_assets <output-dir>
// Writes own0.bmp, own1.bmp, own2.bmp, gathering.bmp (203 x 238, 24 bpp)
// and trio.ico into <output-dir>.
//
// The output must be identical on every machine, so the drawing uses only
// integer arithmetic and the exactly rounded double operations
// (+ - * / sqrt floor). No trigonometry or other libm functions are used,
// and the only "randomness" is a fixed-seed xorshift generator.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Draws pictures into an in-memory canvas of RGB pixels and serialises them by hand as BMP and ICO
// bytes. Curved and slanted shapes reduce to an inside test plus a paint function, which
// fill_shape samples and blends; rectangles and gradients write whole pixels directly. Later
// drawing covers earlier drawing, so the order of calls is part of each picture and the frame goes
// on last. The sun, sea and tree must be finished before the gathering picture, which is built
// from shrunken copies of them. The icon takes a separate path: palette indices instead of
// colours, packed into bits by icon_dib and joined into one file by write_ico.
constexpr int kWidth = 203;
constexpr int kHeight = 238;

struct Rgb {
    std::uint8_t r, g, b;
};

// Takes ints so that callers can pass literals and sums without casts; values must be in 0..255,
// as the cast wraps anything else.
constexpr Rgb rgb(int r, int g, int b)
{
    return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Linear interpolation a -> b at num/den, rounded to nearest.
std::uint8_t lerp8(int a, int b, int num, int den)
{
    // Adding den / 2 before the division rounds to nearest for non-negative values: 232 to 255 at
    // 1/4 gives (696 + 255 + 2) / 4 = 238. It needs den > 0 and num within 0..den; outside that
    // range the result could leave 0..255 and wrap in the cast.
    return static_cast<std::uint8_t>((a * (den - num) + b * num + den / 2) / den);
}

// num = 0 gives a exactly and num = den gives b exactly, so gradients hit both end colours.
Rgb mix(Rgb a, Rgb b, int num, int den)
{
    return Rgb{lerp8(a.r, b.r, num, den), lerp8(a.g, b.g, num, den), lerp8(a.b, b.b, num, den)};
}

// Canvas with y growing downwards; the BMP writer flips it.
struct Canvas {
    int w, h;
    // Row by row from the top, w * h entries; pixel (x, y) is at y * w + x.
    std::vector<Rgb> px;

    Canvas(int width, int height, Rgb c = rgb(255, 255, 255))
        : w(width), h(height), px(static_cast<std::size_t>(width * height), c)
    {
    }

    // Unlike set and blend, this does not check its coordinates, so callers must clamp or test
    // them first.
    Rgb get(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }

    // Pixels off the canvas are dropped silently, which lets shapes run over the border.
    void set(int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[static_cast<std::size_t>(y * w + x)] = c;
    }

    // Cover fraction num/den of the pixel with c.
    void blend(int x, int y, Rgb c, int num, int den)
    {
        // The bounds test has to come before get, which indexes without one.
        if (x >= 0 && y >= 0 && x < w && y < h)
            set(x, y, mix(get(x, y), c, num, den));
    }
};

using Inside = std::function<bool(double, double)>;
using Paint = std::function<Rgb(int, int)>;

// Paints every pixel of the box [x0,x1) x [y0,y1) by the share of its 4x4
// sample points that lie inside the shape, which gives smooth edges.
void fill_shape(Canvas& cv, double bx0, double by0, double bx1, double by1, const Inside& inside,
                const Paint& paint)
{
    // The box is widened by a pixel on each side and then clipped to the canvas. It only limits
    // the work: the inside test decides what is painted, but a shape that reaches beyond its box
    // is cut off there.
    const int x0 = std::max(0, static_cast<int>(std::floor(bx0)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(by0)) - 1);
    const int x1 = std::min(cv.w, static_cast<int>(std::floor(bx1)) + 2);
    const int y1 = std::min(cv.h, static_cast<int>(std::floor(by1)) + 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in both directions. For a shape
            // ending at x = 10.5, pixel 10 has two of four sample columns inside, so 8 hits and an
            // even mix with what was there.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0))
                        ++hits;
            // The paint function is asked once per touched pixel, with pixel and not sample
            // coordinates. Pixels without a hit are skipped, so it need not cope with the whole
            // box.
            if (hits > 0)
                cv.blend(x, y, paint(x, y), hits, 16);
        }
    }
}

void fill_shape(Canvas& cv, double bx0, double by0, double bx1, double by1, const Inside& inside, Rgb c)
{
    fill_shape(cv, bx0, by0, bx1, by1, inside, [c](int, int) { return c; });
}

// x1 and y1 are exclusive. Edges are hard, with no sampling, which suits whole-pixel coordinates
// such as those of the frame.
void fill_rect(Canvas& cv, int x0, int y0, int x1, int y1, Rgb c)
{
    for (int y = std::max(0, y0); y < std::min(cv.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(cv.w, x1); ++x)
            cv.set(x, y, c);
}

void vgradient(Canvas& cv, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom)
{
    // Counting one row less than the height makes the last row exactly the bottom colour: for rows
    // 0 to 159 the span is 159. The minimum of 1 avoids dividing by zero for a single row.
    const int span = std::max(1, y1 - y0 - 1);
    for (int y = std::max(0, y0); y < std::min(cv.h, y1); ++y) {
        // Measured from the unclipped y0, so a gradient that starts above the canvas keeps its
        // colours in place.
        const Rgb c = mix(top, bottom, y - y0, span);
        for (int x = std::max(0, x0); x < std::min(cv.w, x1); ++x)
            cv.set(x, y, c);
    }
}

// Scales both axes so that the outline becomes the unit circle; rx and ry must not be zero.
void ellipse(Canvas& cv, double cx, double cy, double rx, double ry, Rgb c)
{
    fill_shape(
        cv, cx - rx, cy - ry, cx + rx, cy + ry,
        [=](double x, double y) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
        },
        c);
}

void disc(Canvas& cv, double cx, double cy, double r, Rgb c) { ellipse(cv, cx, cy, r, r, c); }

void ring(Canvas& cv, double cx, double cy, double r_in, double r_out, Rgb c)
{
    fill_shape(
        cv, cx - r_out, cy - r_out, cx + r_out, cy + r_out,
        [=](double x, double y) {
            // Squared distances are compared with squared radii, which saves a square root per
            // sample. Both radii belong to the ring.
            const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d2 >= r_in * r_in && d2 <= r_out * r_out;
        },
        c);
}

struct Pt {
    double x, y;
};

// Even-odd test: a ray from the point to the right flips the result at each edge it crosses.
// Concave outlines such as the winding path work too, and the order of the points may run either
// way round.
bool in_polygon(const std::vector<Pt>& poly, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt a = poly[i], b = poly[j];
        // One end strictly above y and the other not means that a vertex shared by two edges is
        // not counted twice when the ray passes through it. Horizontal edges fail this test, so
        // the division never sees b.y == a.y.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

void polygon(Canvas& cv, const std::vector<Pt>& poly, Rgb c)
{
    // Reads the first point, so the list must not be empty. The bounding box comes from the points
    // themselves, and the outline closes from the last point back to the first.
    double x0 = poly[0].x, y0 = poly[0].y, x1 = x0, y1 = y0;
    for (const Pt& p : poly) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    fill_shape(cv, x0, y0, x1, y1, [&poly](double x, double y) { return in_polygon(poly, x, y); }, c);
}

// A line of the given width with round ends.
void line(Canvas& cv, Pt a, Pt b, double width, Rgb c)
{
    const double r = width / 2.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    fill_shape(
        cv, std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
        [=](double x, double y) {
            // t is the position of the sample's projection along the line, 0 at a and 1 at b.
            // Clamping it makes the nearest point an end point beyond the ends, which gives the
            // round caps. A line of zero length keeps t = 0 and becomes a dot.
            double t = len2 > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0;
            t = std::max(0.0, std::min(1.0, t));
            const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
            return ex * ex + ey * ey <= r * r;
        },
        c);
}

// Consecutive segments overlap at their shared point, and their round ends close the joint. Fewer
// than two points draw nothing.
void polyline(Canvas& cv, const std::vector<Pt>& pts, double width, Rgb c)
{
    for (std::size_t i = 1; i < pts.size(); ++i)
        line(cv, pts[i - 1], pts[i], width, c);
}

// Two-colour frame so that each picture's extent shows on a black screen.
void frame(Canvas& cv, Rgb outer, Rgb inner)
{
    // Three nested outlines, one pixel wide each, form the outer colour; the inner colour follows
    // as a fourth at offset 3. The frame thus takes 4 pixels on every side, which draw_gathering
    // cuts away when it crops.
    for (int i = 0; i < 3; ++i) {
        fill_rect(cv, i, i, cv.w - i, i + 1, outer);
        fill_rect(cv, i, cv.h - 1 - i, cv.w - i, cv.h - i, outer);
        fill_rect(cv, i, i, i + 1, cv.h - i, outer);
        fill_rect(cv, cv.w - 1 - i, i, cv.w - i, cv.h - i, outer);
    }
    fill_rect(cv, 3, 3, cv.w - 3, 4, inner);
    fill_rect(cv, 3, cv.h - 4, cv.w - 3, cv.h - 3, inner);
    fill_rect(cv, 3, 3, 4, cv.h - 3, inner);
    fill_rect(cv, cv.w - 4, 3, cv.w - 3, cv.h - 3, inner);
}

// A smooth periodic wave in [-1, 1] built from parabola arcs, used instead
// of sine so that the result does not depend on the maths library.
double wave(double x, double period)
{
    // Keeps the fractional part of the phase. Using floor also wraps negative x properly: x = -30
    // with period 120 gives -0.25, then 0.75.
    double p = x / period;
    p -= std::floor(p);
    // Each half period is a parabola, zero at its ends and scaled by 16 to reach 1 in the middle:
    // p = 0.25 gives 16 * 0.25 * 0.25 = 1, and p = 0.75 gives -1.
    if (p < 0.5)
        return 16.0 * p * (0.5 - p);
    return -16.0 * (p - 0.5) * (1.0 - p);
}

// Fixed-seed generator so that scattered details are the same on every run.
struct XorShift {
    // The state must start non-zero, since shifts and xors of zero stay zero for ever.
    std::uint32_t s;
    std::uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Both ends are included, and hi must not be below lo. Every call advances the state, so
    // adding or removing one moves all details scattered after it by the same generator.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

// Unit vectors every 30 degrees, from exact square roots.
std::array<Pt, 12> directions12()
{
    const double h = std::sqrt(3.0) / 2.0;
    // The first three directions, at 0, 30 and 60 degrees; the others are quarter turns of these.
    const std::array<Pt, 3> quarter{{{1.0, 0.0}, {h, 0.5}, {0.5, h}}};
    std::array<Pt, 12> d{};
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 3; ++i) {
            // Turning (x, y) into (-y, x) only swaps and negates, so no rounding creeps in. For q
            // = 1, i = 1 the vector (h, 0.5) becomes (-0.5, h), which is 120 degrees at index 4.
            // As y grows downwards, the order runs clockwise on the picture.
            Pt p = quarter[static_cast<std::size_t>(i)];
            for (int k = 0; k < q; ++k)
                p = Pt{-p.y, p.x};
            d[static_cast<std::size_t>(q * 3 + i)] = p;
        }
    return d;
}

// ---------------------------------------------------------------- pictures

// Warm sun above rolling hills.
Canvas draw_sun()
{
    Canvas cv(kWidth, kHeight);
    vgradient(cv, 0, 0, kWidth, 160, rgb(232, 96, 52), rgb(255, 214, 120));
    // Continues in the gradient's bottom colour, so no seam shows at row 160.
    fill_rect(cv, 0, 160, kWidth, kHeight, rgb(255, 214, 120));

    // Half of the 203-pixel width, so the sun and its rays are centred.
    const double cx = 101.5, cy = 88.0;
    const auto dirs = directions12();
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        const Pt d = dirs[i];
        // The ray's direction turned by a quarter, used to spread the base of the triangle to both
        // sides.
        const Pt n{-d.y, d.x};
        // Rays alternate between long and short. They start at radius 38, 3 pixels outside the
        // dark disc of radius 35, which leaves a gap of sky.
        const double r0 = 38.0, r1 = (i % 2 == 0) ? 66.0 : 54.0, half = 6.0;
        polygon(cv,
                {{cx + d.x * r0 + n.x * half, cy + d.y * r0 + n.y * half},
                 {cx + d.x * r1, cy + d.y * r1},
                 {cx + d.x * r0 - n.x * half, cy + d.y * r0 - n.y * half}},
                rgb(255, 180, 40));
    }
    // The shaded disc drawn next has radius 33, so 2 pixels of this one remain as an outline.
    disc(cv, cx, cy, 35.0, rgb(214, 90, 20));
    // Radial shading: bright core, deeper yellow rim.
    fill_shape(
        cv, cx - 33, cy - 33, cx + 33, cy + 33,
        [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 33.0 * 33.0; },
        [=](int x, int y) {
            // Adding 8 to both offsets moves the brightest point 8 pixels up and left of the
            // centre. At the lower right the distance can exceed 40, hence the clamp before
            // mixing.
            const double dx = x + 0.5 - cx + 8.0, dy = y + 0.5 - cy + 8.0;
            const int t = std::min(40, static_cast<int>(std::sqrt(dx * dx + dy * dy)));
            return mix(rgb(255, 252, 200), rgb(255, 190, 30), t, 40);
        });

    // Three hill ridges, far to near.
    struct Hill {
        double base, amp, period, shift;
        Rgb top, bottom, edge;
    };
    const std::array<Hill, 3> hills{{
        {142.0, 12.0, 150.0, 20.0, rgb(196, 120, 88), rgb(168, 92, 74), rgb(140, 70, 60)},
        {168.0, 14.0, 120.0, 70.0, rgb(150, 170, 60), rgb(104, 140, 44), rgb(70, 100, 30)},
        {196.0, 12.0, 170.0, 10.0, rgb(96, 150, 48), rgb(52, 104, 30), rgb(36, 76, 22)},
    }};
    // Each hill is filled down to the bottom of the canvas and covers the lower part of the one
    // before, so the array must stay in far-to-near order.
    for (const Hill& hl : hills) {
        // The wave is subtracted because y grows downwards: its peak of 1 gives the highest point
        // of the ridge, base - amp, which is 130 for the first hill. The fill boxes start from
        // that value.
        auto ridge = [hl](double x) { return hl.base - hl.amp * wave(x + hl.shift, hl.period); };
        const double top = hl.base - hl.amp;
        // The edge colour starts 1.5 pixels above the ridge; the fill after it begins at the ridge
        // and leaves just that strip as an outline.
        fill_shape(
            cv, 0, top - 2, kWidth, kHeight, [=](double x, double y) { return y >= ridge(x) - 1.5; },
            hl.edge);
        fill_shape(
            cv, 0, top, kWidth, kHeight, [=](double x, double y) { return y >= ridge(x); },
            [=](int, int y) {
                // Shading depends on the row, not on the depth below the ridge, and stays at the
                // bottom colour from 60 rows below the highest point.
                const int t = std::max(0, std::min(60, y - static_cast<int>(top)));
                return mix(hl.top, hl.bottom, t, 60);
            });
    }

    // A path winding from the front towards the hills.
    polygon(cv, {{88, 238}, {122, 238}, {112, 214}, {122, 196}, {108, 182}, {104, 182}, {110, 196}, {98, 214}},
            rgb(232, 196, 132));
    // Outlines follow the two long sides of the path, leaving its front and far ends open.
    polyline(cv, {{88, 238}, {98, 214}, {110, 196}, {104, 182}}, 1.2, rgb(170, 130, 80));
    polyline(cv, {{122, 238}, {112, 214}, {122, 196}, {108, 182}}, 1.2, rgb(170, 130, 80));

    // Small flowers on the nearest hill.
    XorShift rng{0x5u};
    for (int i = 0; i < 22; ++i) {
        // Both numbers are drawn before the skip, so the generator advances equally for kept and
        // skipped flowers. Skipping those near the path therefore leaves the others where they
        // are.
        const int x = rng.range(10, 192), y = rng.range(206, 230);
        if (x > 80 && x < 130)
            continue;
        disc(cv, x, y, 1.8, (i % 2) ? rgb(255, 236, 90) : rgb(250, 130, 80));
    }

    frame(cv, rgb(120, 40, 20), rgb(255, 200, 120));
    return cv;
}

// Blue sea with waves and a sailing boat.
Canvas draw_sea()
{
    Canvas cv(kWidth, kHeight);
    const int horizon = 104;
    vgradient(cv, 0, 0, kWidth, horizon, rgb(120, 180, 240), rgb(214, 236, 250));
    vgradient(cv, 0, horizon, kWidth, kHeight, rgb(60, 130, 200), rgb(14, 40, 110));

    // Clouds: clusters of overlapping ellipses.
    auto cloud = [&cv](double x, double y, double s) {
        // The pieces share nearly the same colour so that they merge into one cloud; the last,
        // pure white one lies on top as a highlight. s scales offsets and radii together.
        ellipse(cv, x, y, 18 * s, 8 * s, rgb(250, 252, 255));
        ellipse(cv, x - 12 * s, y + 2 * s, 12 * s, 6 * s, rgb(250, 252, 255));
        ellipse(cv, x + 12 * s, y + 1 * s, 13 * s, 7 * s, rgb(250, 252, 255));
        ellipse(cv, x + 2 * s, y - 5 * s, 10 * s, 7 * s, rgb(255, 255, 255));
    };
    cloud(52, 32, 1.0);
    cloud(150, 58, 0.8);

    // Gulls.
    auto gull = [&cv](double x, double y, double s) {
        polyline(cv, {{x - 7 * s, y - 2 * s}, {x - 3 * s, y - 3 * s}, {x, y}}, 1.6, rgb(60, 70, 100));
        polyline(cv, {{x, y}, {x + 3 * s, y - 3 * s}, {x + 7 * s, y - 2 * s}}, 1.6, rgb(60, 70, 100));
    };
    gull(120, 24, 1.0);
    gull(140, 34, 0.8);
    gull(104, 40, 0.7);

    // The boat: hull, mast, two sails and a pennant.
    auto boat = [&cv](double bx, double by) {
        // (bx, by) lies on the mast's axis near the waterline: the hull spans by - 10 to by + 4
        // and the mast rises to by - 78. The order matters here too, as the trim covers the hull's
        // top rows and the outlines follow their sails.
        polygon(cv, {{bx - 30, by - 10}, {bx + 34, by - 10}, {bx + 24, by + 4}, {bx - 22, by + 4}}, rgb(150, 50, 40));
        polygon(cv, {{bx - 30, by - 10}, {bx + 34, by - 10}, {bx + 32, by - 7}, {bx - 28, by - 7}}, rgb(240, 200, 90));
        line(cv, {bx, by - 10}, {bx, by - 78}, 2.4, rgb(90, 50, 30));
        polygon(cv, {{bx + 3, by - 76}, {bx + 3, by - 14}, {bx + 38, by - 14}}, rgb(255, 250, 236));
        polygon(cv, {{bx - 3, by - 62}, {bx - 3, by - 14}, {bx - 26, by - 14}}, rgb(244, 232, 210));
        polyline(cv, {{bx + 3, by - 76}, {bx + 38, by - 14}, {bx + 3, by - 14}}, 1.2, rgb(120, 110, 100));
        polyline(cv, {{bx - 3, by - 62}, {bx - 26, by - 14}, {bx - 3, by - 14}}, 1.2, rgb(120, 110, 100));
        polygon(cv, {{bx, by - 78}, {bx + 12, by - 74}, {bx, by - 70}}, rgb(230, 60, 50));
    };

    // Rows of waves, far to near; each row covers the one behind it, so the
    // boat is drawn between the first and second rows to sit in the water.
    for (int row = 0; row < 6; ++row) {
        // The quadratic term spreads the rows with nearness: the bases are 114, 122.6, 136.4,
        // 155.4, 179.6 and 209.
        const double base = horizon + 10.0 + row * row * 2.6 + row * 6.0;
        const double amp = 1.5 + row * 1.1;
        const double period = 22.0 + row * 9.0;
        const double shift = row * 13.0;
        // Height of the colour gradient: the distance to the next row's base, 2.6 * (2 * row + 1)
        // + 6, plus the full wave height. For row 0 that is 8.6 + 3, cut to 11. It stays above
        // zero, as mix needs.
        const int band = static_cast<int>(2.6 * (2 * row + 1) + 6.0 + 2 * amp);
        const Rgb light = mix(rgb(110, 176, 230), rgb(44, 100, 180), row, 5);
        const Rgb dark = mix(rgb(50, 120, 196), rgb(16, 44, 120), row, 5);
        // Peaked crests and round troughs.
        auto crest = [=](double x) {
            // Moves the wave into 0..1 and squares it. Squaring flattens low values and keeps the
            // peak, so crests get narrow and troughs wide; the surface lies between base and base
            // - 2 * amp.
            const double q = wave(x + shift, period) * 0.5 + 0.5;
            return base - 2.0 * amp * q * q;
        };
        const int top = static_cast<int>(base - 2.0 * amp);
        // Filled to the bottom of the canvas, not just to the next row, so no gap can open under a
        // deep trough.
        fill_shape(
            cv, 0, top - 2, kWidth, kHeight, [=](double x, double y) { return y >= crest(x); },
            [=](int, int y) { return mix(light, dark, std::max(0, std::min(band, y - top)), band); });
        // Foam along the crest, measured vertically: 1.5 pixels for the first row, growing to 3
        // for the last. The surface is never lower than base, so the box limit of base + 4 holds
        // it all.
        fill_shape(
            cv, 0, top - 2, kWidth, base + 4,
            [=](double x, double y) { return y >= crest(x) - 0.6 && y <= crest(x) + 0.9 + row * 0.3; },
            rgb(236, 248, 255));
        // The boat's hull reaches down to y = 121, while the second row's crests rise to about
        // 117.4, so that row laps over the bottom of the hull.
        if (row == 0)
            boat(84, 117);
    }

    frame(cv, rgb(20, 44, 110), rgb(170, 210, 250));
    return cv;
}

// Green tree on a meadow.
Canvas draw_tree()
{
    Canvas cv(kWidth, kHeight);
    vgradient(cv, 0, 0, kWidth, kHeight, rgb(220, 244, 200), rgb(170, 220, 150));

    // Meadow.
    fill_shape(
        cv, 0, 180, kWidth, kHeight, [](double x, double y) { return y >= 196.0 - 8.0 * wave(x + 30.0, 260.0); },
        rgb(40, 110, 40));
    fill_shape(
        cv, 0, 182, kWidth, kHeight, [](double x, double y) { return y >= 198.0 - 8.0 * wave(x + 30.0, 260.0); },
        [](int, int y) { return mix(rgb(110, 180, 70), rgb(60, 130, 50), std::min(40, std::max(0, y - 188)), 40); });

    // Trunk; its top is hidden in the crown.
    const Rgb bark = rgb(110, 70, 40), bark_edge = rgb(70, 40, 24);
    polygon(cv, {{88, 206}, {116, 206}, {110, 190}, {108, 130}, {96, 130}, {94, 190}}, bark_edge);
    // The same outline drawn slightly smaller, which leaves the darker trunk visible as a border.
    polygon(cv, {{90, 205}, {114, 205}, {108.5, 190}, {106.5, 131}, {97.5, 131}, {95.5, 190}}, bark);

    // Crown: a union of discs, outlined by drawing every disc slightly larger
    // in a dark green first.
    struct Blob {
        double x, y, r;
    };
    const std::array<Blob, 11> crown{{{101, 70, 40},
                                      {66, 92, 28},
                                      {138, 92, 28},
                                      {80, 50, 26},
                                      {124, 52, 26},
                                      {101, 36, 24},
                                      {54, 118, 18},
                                      {150, 118, 18},
                                      {82, 118, 24},
                                      {122, 118, 24},
                                      {101, 104, 28}}};
    // This loop has to finish before the next one starts. With both in one loop, the dark rim of a
    // later disc would cut across the discs already painted.
    for (const Blob& b : crown)
        disc(cv, b.x, b.y, b.r + 2.0, rgb(24, 80, 30));
    // Each blob gets a soft crescent of light on its upper left, drawn
    // right after it so that nearer blobs cover it.
    for (const Blob& b : crown) {
        // The green is taken from the canvas row, from 10 to 140, and not from the blob's own
        // height, so all blobs share one shading and read as a single crown.
        fill_shape(
            cv, b.x - b.r, b.y - b.r, b.x + b.r, b.y + b.r,
            [=](double x, double y) { return (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) <= b.r * b.r; },
            [](int, int y) { return mix(rgb(110, 190, 70), rgb(40, 120, 40), std::max(0, std::min(130, y - 10)), 130); });
        // The crescent is what lies inside a circle of radius ri but outside a slightly smaller
        // one moved right and down by off. For r = 40 these are 32.8, 31.2 and 6.4: about 10.6
        // pixels wide at the upper left, and nothing at the lower right, where the moved circle
        // reaches past the first.
        const double ri = b.r * 0.82, ro = b.r * 0.78, off = b.r * 0.16;
        fill_shape(
            cv, b.x - b.r, b.y - b.r, b.x + b.r, b.y + b.r,
            [=](double x, double y) {
                const double dx = x - b.x, dy = y - b.y, ex = dx - off, ey = dy - off;
                return dx * dx + dy * dy <= ri * ri && ex * ex + ey * ey >= ro * ro;
            },
            rgb(160, 220, 110));
    }

    // Leaves drifting down.
    XorShift rng{0x2545F491u};
    for (int i = 0; i < 9; ++i) {
        // As with the flowers, the position is drawn before the test, so leaves skipped in front
        // of the trunk do not disturb the sequence.
        const double x = rng.range(16, 186), y = rng.range(150, 186);
        if (x > 80 && x < 124)
            continue;
        polygon(cv, {{x - 4, y}, {x, y - 2.5}, {x + 4, y}, {x, y + 2.5}}, (i % 2) ? rgb(70, 150, 50) : rgb(180, 200, 60));
    }
    // Grass blades.
    for (int i = 0; i < 60; ++i) {
        // These numbers continue the generator used for the leaves, so changing the number of
        // leaves moves the grass as well.
        const double x = rng.range(6, 196), y = rng.range(206, 232);
        // Drawn in a statement of its own, which leaves a single generator call among the
        // arguments below; the result cannot depend on the order in which a compiler evaluates
        // them.
        const double lean = rng.range(-3, 3);
        line(cv, {x, y}, {x + lean, y - rng.range(4, 8)}, 1.2, rgb(40, 120, 40));
    }

    frame(cv, rgb(24, 84, 34), rgb(200, 240, 170));
    return cv;
}

// Box-filtered scale of the src region (sx, sy, sw, sh) to dw x dh.
Canvas downscale(const Canvas& src, int sx, int sy, int sw, int sh, int dw, int dh)
{
    Canvas out(dw, dh);
    for (int y = 0; y < dh; ++y) {
        // Source rows for this output row. Each range ends where the next begins, so shrinking
        // neither skips nor repeats a row: from 195 to 100, output 0 takes row 0 and output 1
        // takes rows 1 and 2. The maximum keeps at least one row when enlarging, so n is never
        // zero. The region must lie within src.
        const int ya = sy + y * sh / dh, yb = std::max(ya + 1, sy + (y + 1) * sh / dh);
        for (int x = 0; x < dw; ++x) {
            const int xa = sx + x * sw / dw, xb = std::max(xa + 1, sx + (x + 1) * sw / dw);
            int r = 0, g = 0, b = 0, n = 0;
            for (int yy = ya; yy < yb; ++yy)
                for (int xx = xa; xx < xb; ++xx) {
                    const Rgb c = src.get(xx, yy);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++n;
                }
            // Half of n is added to round the average to nearest.
            out.set(x, y, rgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
        }
    }
    return out;
}

// The three pictures joined: three overlapping, interlocked medallions.
Canvas draw_gathering(const Canvas& sun, const Canvas& sea, const Canvas& tree)
{
    Canvas cv(kWidth, kHeight);
    vgradient(cv, 0, 0, kWidth, kHeight, rgb(226, 210, 244), rgb(132, 104, 176));
    // Soft diagonal stripes behind the medallions.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (((x + y) / 6) % 2 == 0)
                cv.blend(x, y, rgb(255, 255, 255), 1, 8);

    struct Medal {
        double cx, cy;
        // Borrowed from the caller's canvases, which must outlive the medals.
        const Canvas* pic;
        // Extra rows skipped at the top of the picture, to choose which part of it the round face
        // shows.
        int crop_y;
        Rgb colour;
    };
    // Radius of a face. The rings lie around it, from r - 1 to r + 6, with the inner pixel
    // overlapping the rim of the face.
    const double r = 50.0;
    const std::array<Medal, 3> medals{{
        {101.5, 66.0, &sun, 0, rgb(244, 140, 30)},
        {60.0, 140.0, &sea, 24, rgb(40, 110, 214)},
        {143.0, 140.0, &tree, 18, rgb(50, 156, 60)},
    }};

    auto draw_face = [&](const Medal& m) {
        const int d = static_cast<int>(2 * r);
        // Cuts a 195-pixel square inside the 4-pixel frame. Its height is also taken from the
        // width, so crop_y can be at most 35 before the square runs into the bottom frame.
        const Canvas small = downscale(*m.pic, 4, m.crop_y + 4, kWidth - 8, kWidth - 8, d, d);
        const int ox = static_cast<int>(m.cx - r), oy = static_cast<int>(m.cy - r);
        fill_shape(
            cv, m.cx - r, m.cy - r, m.cx + r, m.cy + r,
            [=](double x, double y) { return (x - m.cx) * (x - m.cx) + (y - m.cy) * (y - m.cy) <= r * r; },
            [&small, ox, oy](int x, int y) {
                // Pixels at the circle's rim may fall just outside the small picture, so the index
                // is clamped. The sun's face starts at 51.5, ox is 51, and pixel 151 is still
                // partly inside: 151 - 51 = 100 becomes 99.
                return small.get(std::max(0, std::min(small.w - 1, x - ox)), std::max(0, std::min(small.h - 1, y - oy)));
            });
    };
    auto draw_ring = [&](const Medal& m) {
        // The dark ring is a pixel wider on both sides than the coloured one drawn over it, which
        // leaves thin outlines; the last ring is a light streak in the middle of the band.
        ring(cv, m.cx, m.cy, r - 1.0, r + 6.0, rgb(60, 40, 80));
        ring(cv, m.cx, m.cy, r, r + 5.0, m.colour);
        ring(cv, m.cx, m.cy, r + 1.5, r + 2.5, mix(m.colour, rgb(255, 255, 255), 1, 2));
    };
    // Faces and rings go on medal by medal, so at this stage a later medal covers the earlier ones
    // wherever they overlap.
    for (const Medal& m : medals) {
        draw_face(m);
        draw_ring(m);
    }

    // Interlock: where rings cross, let the earlier ring pass over the later
    // one at one of the two crossings, so the three appear woven together.
    struct Over {
        std::size_t ring;
        Pt at;
    };
    auto crossing = [&](std::size_t i, std::size_t j, bool first) {
        // Two equal circles cross on the line through the midpoint of their centres, at right
        // angles to the line between them. The distance h from the midpoint follows from
        // Pythagoras. For medals 1 and 2 the centres are 83 apart, so h = sqrt(52.5 * 52.5 - 41.5
        // * 41.5), about 32.2, and first = false gives the upper crossing at (101.5, 107.8).
        const double mx = (medals[i].cx + medals[j].cx) / 2, my = (medals[i].cy + medals[j].cy) / 2;
        const double dx = medals[j].cx - medals[i].cx, dy = medals[j].cy - medals[i].cy;
        const double dist = std::sqrt(dx * dx + dy * dy);
        // The middle of the coloured band, which runs from r to r + 5. The centres must differ and
        // be no more than 2 * rr = 105 apart, or there is no crossing to find.
        const double rr = r + 2.5;
        const double h = std::sqrt(rr * rr - dist * dist / 4.0);
        const double s = first ? 1.0 : -1.0;
        return Pt{mx - s * dy / dist * h, my + s * dx / dist * h};
    };
    // Each entry names the ring with the lower index of its pair, the one that the first pass left
    // underneath.
    const std::array<Over, 3> overs{{
        {0, crossing(0, 1, true)},
        {1, crossing(1, 2, false)},
        {0, crossing(0, 2, false)},
    }};
    for (const Over& o : overs) {
        // Taken anew in each round, so crossings already rewoven are kept. draw_ring paints the
        // whole ring, and everything farther than 12 pixels from the crossing is then put back
        // from this copy.
        Canvas again = cv;
        draw_ring(medals[o.ring]);
        // Keep the redrawn ring only near the crossing point.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double dx = x + 0.5 - o.at.x, dy = y + 0.5 - o.at.y;
                if (dx * dx + dy * dy > 12.0 * 12.0) {
                    cv.set(x, y, again.get(x, y));
                }
            }
    }

    // Three small tiles below, one per palette.
    for (int i = 0; i < 3; ++i) {
        // Centres at 62, 101.5 and 141, symmetrical about the middle of the picture. The colours
        // follow the order of the medals.
        const double x = 62.0 + i * 39.5, y = 220.0;
        polygon(cv, {{x, y - 9}, {x + 9, y}, {x, y + 9}, {x - 9, y}}, rgb(60, 40, 80));
        polygon(cv, {{x, y - 7}, {x + 7, y}, {x, y + 7}, {x - 7, y}}, medals[static_cast<std::size_t>(i)].colour);
    }

    frame(cv, rgb(70, 40, 110), rgb(240, 220, 255));
    return cv;
}

// ---------------------------------------------------------------- writers

void put16(std::vector<std::uint8_t>& out, unsigned v)
{
    // Low byte first, as both file formats require; bits above the lower 16 are dropped.
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// BITMAPINFOHEADER.
void put_info_header(std::vector<std::uint8_t>& out, int w, int h, int bpp, std::uint32_t image_size)
{
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    // A positive height means that rows are stored from the bottom up, which is why the writers
    // loop from the last row to the first.
    put32(out, static_cast<std::uint32_t>(h));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bpp));
    put32(out, 0);
    put32(out, image_size);
    put32(out, 0);
    put32(out, 0);
    // Zero here and in the next field means that the palette has its full size for the bit depth,
    // so an icon's palette must hold exactly 1 << bpp colours.
    put32(out, 0);
    put32(out, 0);
}

// A failed open or write leaves the stream in an error state, which becomes the false result. The
// directory must already exist, as opening a file does not create it.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& data)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(f);
}

bool write_bmp(const std::string& path, const Canvas& cv)
{
    // Rows are padded to a multiple of 4 bytes: 203 pixels take 609 bytes, so the row is 612 long
    // and ends in 3 zero bytes.
    const int row = (cv.w * 3 + 3) / 4 * 4;
    const auto image_size = static_cast<std::uint32_t>(row * cv.h);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; with no palette, the pixels
    // follow directly.
    put32(out, 54 + image_size);
    put16(out, 0);
    put16(out, 0);
    put32(out, 54);
    put_info_header(out, cv.w, cv.h, 24, image_size);
    for (int y = cv.h - 1; y >= 0; --y) {
        for (int x = 0; x < cv.w; ++x) {
            const Rgb c = cv.get(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (int p = cv.w * 3; p < row; ++p)
            out.push_back(0);
    }
    return write_file(path, out);
}

// An icon image as palette indices; -1 marks a transparent pixel.
struct IconImage {
    int size;
    int bpp;
    // icon_dib writes these in order, so the position of a colour is the index used in idx.
    std::vector<Rgb> palette;
    // size * size entries, row by row from the top; values other than -1 must be below 1 << bpp.
    std::vector<int> idx;
};

// The classic 16-colour palette.
const std::vector<Rgb> kPalette16 = {
    rgb(0, 0, 0),     rgb(128, 0, 0),   rgb(0, 128, 0),   rgb(128, 128, 0),
    rgb(0, 0, 128),   rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192),
    rgb(128, 128, 128), rgb(255, 0, 0), rgb(0, 255, 0),   rgb(255, 255, 0),
    rgb(0, 0, 255),   rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255),
};

// DIB of one icon image: header, palette, colour bitmap, transparency mask.
std::vector<std::uint8_t> icon_dib(const IconImage& im)
{
    const int n = im.size;
    // Bytes per row, rounded up to whole 32-bit units: 16 pixels at 4 bits need 8 bytes. The mask
    // has one bit per pixel and the same rounding, so 16 pixels take 4 bytes there.
    const int xor_row = (n * im.bpp + 31) / 32 * 4;
    const int and_row = (n + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    // Icons state double the height, because the colour rows and the mask rows count together.
    put_info_header(out, n, 2 * n, im.bpp, static_cast<std::uint32_t>((xor_row + and_row) * n));
    for (const Rgb& c : im.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(xor_row), 0);
        for (int x = 0; x < n; ++x) {
            // Transparent pixels are stored as index 0, which is black in both palettes; the mask
            // below carries the transparency.
            const int v = std::max(0, im.idx[static_cast<std::size_t>(y * n + x)]);
            const int bit = x * im.bpp;
            // The leftmost pixel goes into the highest bits. At 4 bits, x = 0 is shifted by 4 and
            // x = 1 by 0; at 1 bit, x = 3 is shifted by 4. This works for depths that divide 8,
            // where no pixel straddles two bytes.
            bits[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(v << (8 - im.bpp - bit % 8));
        }
        out.insert(out.end(), bits.begin(), bits.end());
    }
    // In the mask a set bit means transparent, so it is set for the -1 pixels.
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(and_row), 0);
        for (int x = 0; x < n; ++x)
            if (im.idx[static_cast<std::size_t>(y * n + x)] < 0)
                bits[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

bool write_ico(const std::string& path, const std::vector<IconImage>& images)
{
    // Encoded before the directory is written, since the entries need the size of each image and
    // the offsets that follow from it.
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const IconImage& im : images)
        dibs.push_back(icon_dib(im));
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and a 16-byte entry per image. Three images start
    // it at 54; with sizes of 304, 744 and 296 bytes, the offsets are 54, 358 and 1102.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Width and height are single bytes, so these images must stay below 256 pixels.
        out.push_back(static_cast<std::uint8_t>(images[i].size));
        out.push_back(static_cast<std::uint8_t>(images[i].size));
        out.push_back(static_cast<std::uint8_t>(1 << images[i].bpp));
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<unsigned>(images[i].bpp));
        put32(out, static_cast<std::uint32_t>(dibs[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    // Must keep the order of the directory, as the offsets were added up in it.
    for (const auto& d : dibs)
        out.insert(out.end(), d.begin(), d.end());
    return write_file(path, out);
}

// ---------------------------------------------------------------- icon

// Three cards side by side, each with its own small sign: a sun dot, a wave,
// a tree. Indices refer to kPalette16 (0 black, 15 white); the 2-colour
// image maps every non-black ink to white.
IconImage icon_cards(int n, bool two_colour)
{
    // Everything starts transparent; what no card covers, such as the gaps between them, stays so.
    IconImage im{n, two_colour ? 1 : 4, {}, std::vector<int>(static_cast<std::size_t>(n * n), -1)};
    if (two_colour)
        im.palette = {rgb(0, 0, 0), rgb(255, 255, 255)};
    else
        im.palette = kPalette16;
    // Clips to the image and reduces colours in one place, so the drawing code below can use the
    // same palette numbers for both depths.
    auto put = [&](int x, int y, int v) {
        if (x >= 0 && y >= 0 && x < n && y < n)
            im.idx[static_cast<std::size_t>(y * n + x)] = two_colour ? (v == 0 ? 0 : 1) : v;
    };
    // Card geometry scaled from a 32-pixel design.
    const bool big = n >= 32;
    // Three cards of 10 with two gaps of 1 fill the 32 pixels exactly. At 16 pixels, three cards
    // of 5 touch each other and leave the last column empty.
    const int cw = big ? 10 : 5, ch = big ? 20 : 10, gap = big ? 1 : 0;
    const int top0 = big ? 7 : 4;
    const std::array<int, 3> fills{{11, 12, 10}};  // yellow, blue, green
    const std::array<int, 3> inks{{9, 15, 2}};    // red sun, white wave, dark green tree
    for (int c = 0; c < 3; ++c) {
        // The middle card sits a little higher than its neighbours.
        const int x0 = c * (cw + gap), y0 = top0 + (c == 1 ? -(big ? 3 : 2) : 0);
        for (int y = y0; y < y0 + ch; ++y)
            for (int x = x0; x < x0 + cw; ++x) {
                const bool edge = x == x0 || y == y0 || x == x0 + cw - 1 || y == y0 + ch - 1;
                put(x, y, edge ? 0 : (two_colour ? 15 : fills[static_cast<std::size_t>(c)]));
            }
        // The small card has an interior of 3 by 8 pixels, too little for the signs.
        if (!big)
            continue;
        // A sign inside each card; in two colours drawn in black on white.
        const int ink = two_colour ? 0 : inks[static_cast<std::size_t>(c)];
        const int mx = x0 + cw / 2, my = y0 + ch / 2;
        // The circle test doubles the coordinates so that the centre at 2.5 becomes a whole
        // number. Pixel (0, 2) gives 25 + 1 = 26 and is kept, (0, 1) gives 25 + 9 = 34 and is not,
        // so each corner loses three pixels.
        if (c == 0) {
            // A round 6 x 6 sun with four short rays.
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x)
                    if ((2 * x - 5) * (2 * x - 5) + (2 * y - 5) * (2 * y - 5) <= 26)
                        put(x0 + 2 + x, my - 3 + y, ink);
            // The pairs stand above and below the two middle columns of the sun, one blank row
            // away from it.
            put(x0 + 4, my - 5, ink);
            put(x0 + 5, my - 5, ink);
            put(x0 + 4, my + 4, ink);
            put(x0 + 5, my + 4, ink);
        } else if (c == 1) {
            // Offsets downwards for the eight columns inside the card's border. The loop runs for
            // row = -3 and row = 2, so two waves appear, with two free rows between them.
            static const int wave_y[8] = {1, 0, 0, 1, 2, 2, 1, 0};
            for (int row = -3; row <= 3; row += 5)
                for (int x = 0; x < 8; ++x)
                    put(x0 + 1 + x, my + row + wave_y[x], ink);
        } else {
            // The crown widens every second row: 2, 2, 4, 4, 6, 6, 8 and 8 pixels, the last
            // filling the card between its borders.
            for (int y = 0; y < 8; ++y)
                for (int x = -(y / 2 + 1); x < y / 2 + 1; ++x)
                    put(mx + x, my - 6 + y, ink);
            // The trunk is two pixels wide and joins the crown directly; it is dark red, or black
            // in the two-colour image.
            for (int y = 2; y < 6; ++y) {
                put(mx - 1, my + y, two_colour ? 0 : 1);
                put(mx, my + y, two_colour ? 0 : 1);
            }
        }
    }
    return im;
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong usage exits with 2 and a failed write with 1, so a calling script can tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-dir>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const Canvas sun = draw_sun();
    const Canvas sea = draw_sea();
    const Canvas tree = draw_tree();
    const Canvas gathering = draw_gathering(sun, sea, tree);
    // The chain stops at the first file that fails; files written before it stay in the directory.
    bool ok = write_bmp(dir + "own0.bmp", sun) && write_bmp(dir + "own1.bmp", sea) &&
              write_bmp(dir + "own2.bmp", tree) && write_bmp(dir + "gathering.bmp", gathering) &&
              write_ico(dir + "trio.ico", {icon_cards(32, true), icon_cards(32, false), icon_cards(16, false)});
    if (!ok) {
        std::fprintf(stderr, "draw_assets: could not write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
