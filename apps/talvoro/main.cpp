/*
 * Starts the Talvoro main window on WindowProgram, with the demo-site cameras offered as capture
 * devices.
 */
#include "apps/common/DemoSiteCamera.h"
#include "apps/common/WindowProgram.h"
#include "jump/ui/TForm1.h"
#include "settings/Language.h"

int main(int argc, char** argv)
{
    apps::WindowProgram program(argc, argv, QStringLiteral("Talvoro"));
    if (!program.start(QStringLiteral("Talvoro")))
        return 1;
    // Added only after start, because the platform exists only from then on.
    apps::addDemoSiteCamera(program.platform());

    settings::MessageTexts messageTexts;
    jump::TForm1 form(messageTexts, program.platform(), program.messages(), program.programDir(),
                      program.audioSink());
    form.showAtStart();
    return program.run([&form] { form.closeWithoutQuestion(); });
}
