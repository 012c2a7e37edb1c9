#pragma once

// The station screen's parts: each concern of the screen (the product entry, the order selection, the
// scale connection, the pallets, ...) is a QObject child of the screen, named after its class, found
// again by its type. Some are created with the screen and must be there; the others are created on
// first use.

#include <QByteArray>
#include <QLatin1String>
#include <QObject>
#include <stdexcept>
#include <string>

namespace station {

// The screen's part of type Part; null when it has none.
template <class Part>
Part* findPart(const QObject& station) {
    return station.findChild<Part*>(QString(), Qt::FindDirectChildrenOnly);
}

// The screen's part of type Part, which the screen creates with itself: its absence is a fault of the
// program, not of the data.
template <class Part>
Part& partOf(const QObject& station) {
    if (Part* part = findPart<Part>(station))
        return *part;
    throw std::logic_error(std::string("the station has no ") + Part::staticMetaObject.className());
}

// The screen's part of type Part, created (as the screen's child) on first use.
template <class Part, class Station>
Part& partOrNew(Station& station) {
    if (Part* part = findPart<Part>(station))
        return *part;
    return *new Part(station);
}

// Names a part after its class, without the namespace (what the object tree and the tests see); each
// part's constructor calls it.
inline void namePart(QObject& part) {
    const QByteArray className = part.metaObject()->className();
    part.setObjectName(QLatin1String(className.mid(className.lastIndexOf(':') + 1)));
}

} // namespace station
