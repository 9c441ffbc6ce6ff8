#include "apps/common/DemoSiteCamera.h"

#include "capture/GstMediaPlatform.h"
#include "jump/DemoRenderer.h"

#include <memory>

namespace apps {

namespace {

void addCamera(const char* name, jump::DemoView view)
{
    auto renderer = std::make_shared<const jump::DemoRenderer>(jump::DemoSite(), view);
    capture::addDrawnCamera(QString::fromLatin1(name), [renderer](std::int64_t frame, void* pixels,
                                                                  std::ptrdiff_t bytesPerLine) {
        renderer->render(frame, pixels, bytesPerLine);
    });
}

} // namespace

void addDemoSiteCamera()
{
    addCamera(jump::kDemoSiteCameraName, jump::DemoView::Combined);
    addCamera(jump::kDemoSiteCameraAName, jump::DemoView::CameraA);
    addCamera(jump::kDemoSiteCameraBName, jump::DemoView::CameraB);
}

} // namespace apps
