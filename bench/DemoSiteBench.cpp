#include "jump/DemoRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::ptrdiff_t kBytesPerLine = jump::kPictureWidth * 4;

// One demo-site frame drawn into a reused picture, frames with and without a splash in turn.
void DemoSiteFrame(benchmark::State& state)
{
    const jump::DemoRenderer renderer;
    std::vector<std::uint32_t> picture(std::size_t(jump::kPictureWidth) * jump::kPictureHeight);
    std::int64_t frame = 0;
    for (auto _ : state) {
        renderer.render(frame++, picture.data(), kBytesPerLine);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DemoSiteFrame)->Unit(benchmark::kMillisecond);

// The floor: filling the same picture with one colour, as the test pattern's black frame is.
void DemoSiteFrameFloor(benchmark::State& state)
{
    std::vector<std::uint32_t> picture(std::size_t(jump::kPictureWidth) * jump::kPictureHeight);
    std::uint32_t colour = 0xff000000u;
    for (auto _ : state) {
        std::fill(picture.begin(), picture.end(), colour++);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DemoSiteFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
