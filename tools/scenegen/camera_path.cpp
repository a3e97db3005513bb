#include "camera_path.h"

#include <cmath>

namespace {

constexpr int LAST_FRAME = 300;

// Where the camera flies (x, y, height): in through the gate, up over the back
// wall, round the right side past the bucket, across the front, past the shovel
// and back to the start.
const Vec3f FLIGHT[20] = {
    {0, -720, 70},     {0, -520, 56},     {0, -330, 47},    {0, -150, 45},     {4, 4, 62},
    {18, 96, 168},     {44, 262, 232},    {200, 420, 252},  {440, 362, 238},   {566, 122, 200},
    {548, -142, 150},  {426, -368, 110},  {206, -530, 92},  {-60, -610, 86},   {-316, -526, 96},
    {-470, -334, 112}, {-456, -620, 120}, {-270, -830, 104}, {-104, -904, 92}, {-14, -846, 80},
};

// What it looks at: a point ahead on its flight, drawn toward the castle's heart
// while it circles, straight ahead while it passes the gate.
Vec3f targetAt(const std::vector<PositionKey>& flight, float frame)
{
    const Vec3f castle{0, 0, 70};
    Vec3f ahead = evaluateLoop(flight, std::fmod(frame + 22.0f, float(LAST_FRAME)));
    float pull = (frame >= 10 && frame <= 80) ? 0.1f : 0.62f;
    Vec3f t = ahead + (castle - ahead) * pull;
    Vec3f eye = evaluateLoop(flight, frame);
    t.z = std::min(t.z, eye.z - 8);
    return t;
}

}  // namespace

Vec3f evaluateLoop(const std::vector<PositionKey>& keys, float t)
{
    int n = int(keys.size()) - 1;  // distinct keys; keys[n] repeats keys[0]
    int last = keys[n].frame;
    t = std::fmod(t, float(last));
    if (t < 0)
        t += last;
    int i = 0;
    while (i + 1 < n && t >= keys[i + 1].frame)
        ++i;
    const Vec3f& p0 = keys[(i + n - 1) % n].value;
    const Vec3f& p1 = keys[i].value;
    const Vec3f& p2 = keys[(i + 1) % n].value;
    const Vec3f& p3 = keys[(i + 2) % n].value;
    int f1 = keys[i].frame, f2 = keys[i + 1].frame;
    float s = (t - f1) / float(f2 - f1);
    auto component = [s](float a, float b, float c, float d) {
        float d1 = 0.5f * (c - a), d2 = 0.5f * (d - b);
        return ((2 * b - 2 * c + d1 + d2) * s + (-3 * b + 3 * c - 2 * d1 - d2)) * s * s + d1 * s + b;
    };
    return {component(p0.x, p1.x, p2.x, p3.x), component(p0.y, p1.y, p2.y, p3.y), component(p0.z, p1.z, p2.z, p3.z)};
}

CameraFlight castleFlight()
{
    CameraFlight f;
    for (int k = 0; k <= 20; ++k)
        f.position.push_back({k * LAST_FRAME / 20, FLIGHT[k % 20]});
    for (int k = 0; k <= 18; ++k) {
        int frame = int(std::lround(double(k) * LAST_FRAME / 18));
        f.target.push_back({frame, k == 18 ? f.target[0].value : targetAt(f.position, float(frame))});
    }
    // Banking into the turns, level again at the loop's end.
    const RollKey roll[7] = {{0, 0}, {50, 0}, {100, -7}, {150, -5}, {200, 4}, {250, 7}, {300, 0}};
    f.roll.assign(roll, roll + 7);
    return f;
}
