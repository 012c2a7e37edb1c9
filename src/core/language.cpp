/*
 * Stores the active language, then signals it.
 */
#include "core/language.h"

namespace core {

void TsiLangDispatcher::setActiveLanguage(int language) {
    active_ = (language >= 1 && language <= languages().size()) ? language : 1;
    // Emitted even when unchanged.
    emit languageChanged(active_);
}

} // namespace core
