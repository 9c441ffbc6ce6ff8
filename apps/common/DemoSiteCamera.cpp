/*
 * Registers three drawn cameras on the platform, the combined demo view and views A and B. Each is
 * backed by its own const renderer of the demo site. The platform calls the stored lambda with a
 * frame number and a pixel buffer, and the renderer draws that frame into it.
 */
#include "apps/common/DemoSiteCamera.h"

#include "capture/GstMediaPlatform.h"
#include "jump/DemoRenderer.h"

#include <memory>

namespace apps {

namespace {

void addCamera(capture::GstMediaPlatform& platform, const char* name, jump::DemoView view)
{
    // Owned by the lambda through a shared pointer, so the renderer lives as long as the platform
    // keeps the callback.
    auto renderer = std::make_shared<const jump::DemoRenderer>(jump::DemoSite(), view);
    platform.addDrawnCamera(QString::fromLatin1(name), [renderer](std::int64_t frame, void* pixels,
                                                                  std::ptrdiff_t bytesPerLine) {
        renderer->render(frame, pixels, bytesPerLine);
    });
}

} // namespace

void addDemoSiteCamera(capture::GstMediaPlatform& platform)
{
    addCamera(platform, jump::kDemoSiteCameraName, jump::DemoView::Combined);
    addCamera(platform, jump::kDemoSiteCameraAName, jump::DemoView::CameraA);
    addCamera(platform, jump::kDemoSiteCameraBName, jump::DemoView::CameraB);
}

} // namespace apps
