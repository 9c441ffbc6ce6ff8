/*
 * Builds the two replay tool presets. Each factory fills a default ReplayTool with its caption,
 * run length rules, tail frames and store clearing. Its key list comes from keypad, which puts the
 * shared number-pad bindings first and adds the tool's own after them.
 */
#include "replay/ReplayTool.h"

#include <Qt>

#include <initializer_list>

namespace replay {

namespace {

// The number-pad keys both tools answer, followed by the tool's own.
std::vector<KeyBinding> keypad(std::initializer_list<KeyBinding> own)
{
    std::vector<KeyBinding> keys = {
        {Qt::Key_Asterisk, ReplayAction::NewRound},
        {Qt::Key_Minus, ReplayAction::Start},
        {Qt::Key_4, ReplayAction::StepBack},
        {Qt::Key_6, ReplayAction::StepForward},
        {Qt::Key_5, ReplayAction::Set},
        {Qt::Key_1, ReplayAction::First},
        {Qt::Key_3, ReplayAction::Last},
        {Qt::Key_0, ReplayAction::Play},
        {Qt::Key_Period, ReplayAction::Pause},
        {Qt::Key_Comma, ReplayAction::Pause},
    };
    // The tool's own bindings go after the ten shared ones. Keys 2 and 8 are not among the shared
    // keys, so no key is bound twice.
    keys.insert(keys.end(), own);
    return keys;
}

} // namespace

ReplayTool ReplayTool::ondivoSlalom()
{
    ReplayTool tool;
    tool.caption = QStringLiteral("Ondivo - Slalom");
    tool.slalom = true;
    tool.recordTailFrames = 100;
    tool.playTailFrames = 25;
    tool.clearStoreOnClose = true;
    tool.keys = keypad({{Qt::Key_2, ReplayAction::NextBuoy}});
    return tool;
}

ReplayTool ReplayTool::ondivo()
{
    ReplayTool tool;
    tool.caption = QStringLiteral("Ondivo");
    tool.slalom = false;
    // Only this tool sets fixedRunFrames; the slalom tool gets its run length from the course
    // instead.
    tool.fixedRunFrames = 499;
    tool.recordTailFrames = 125;
    tool.playTailFrames = 0;
    tool.clearStoreOnClose = false;
    tool.keys = keypad({{Qt::Key_2, ReplayAction::Back499}, {Qt::Key_8, ReplayAction::Forward499}});
    return tool;
}

} // namespace replay
