#include "apps/common/DemoSiteCamera.h"

#include "capture/GstMediaPlatform.h"
#include "jump/DemoRenderer.h"

#include <memory>

namespace apps {

void addDemoSiteCamera()
{
    auto renderer = std::make_shared<const jump::DemoRenderer>();
    capture::addDrawnCamera(
        QString::fromLatin1(jump::kDemoSiteCameraName),
        [renderer](std::int64_t frame, void* pixels, std::ptrdiff_t bytesPerLine) {
            renderer->render(frame, pixels, bytesPerLine);
        });
}

} // namespace apps
