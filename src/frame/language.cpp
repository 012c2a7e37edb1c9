/*
 * Stores the active language, 1 when out of range, and signals it.
 */
#include "language.h"

namespace frame {

void TsiLangDispatcher::setActiveLanguage(int language) {
    active_ = (language >= 1 && language <= languages().size()) ? language : 1;
    emit languageChanged(active_);
}

} // namespace frame
