/*
 * Starts the Ondivo replay tool on WindowProgram and returns 1 when no program folder is found.
 * The form gets its platform, messages, folder and audio sink from it.
 */
#include "apps/common/WindowProgram.h"
#include "replay/ui/TFormMain.h"

int main(int argc, char** argv)
{
    apps::WindowProgram program(argc, argv, QStringLiteral("Ondivo"),
                                QStringLiteral(TALVORO_VERSION));
    if (!program.start(QStringLiteral("Ondivo")))
        return 1;

    replay::TFormMain form(replay::ReplayTool::ondivo(), program.platform(), program.messages(),
                           program.programDir(), program.audioSink());
    form.show();
    return program.run([&form] { form.closeWithoutQuestion(); });
}
