#pragma once

// The station's notices and questions on its prompt (frame/station_prompt.h), created when there is
// none yet and shared by the station and its dialogs.

#include <QString>

class QWidget;

namespace station {

enum class PromptButtons { ok, yesNo };

// Where the text goes: the prompt's caption panel for a short text, its label for a long one.
enum class PromptText { caption, label };

// Shows `text` in `points` points with the buttons asked for and waits for the operator; true when the
// answer was Sim (or OK). The prompt's fonts are put back afterwards. `red` writes the caption in red.
bool showStationPrompt(QWidget* owner, const QString& text, int points,
                       PromptButtons buttons = PromptButtons::ok, PromptText where = PromptText::caption,
                       bool red = false);

// A notice (OK only) in the prompt's caption panel: a short text.
void showStationNotice(QWidget* owner, const QString& text, int points);
// A notice (OK only) in the prompt's label: a long text, its caption in red when `red` is set.
void showStationLongNotice(QWidget* owner, const QString& text, int points, bool red = false);

} // namespace station
