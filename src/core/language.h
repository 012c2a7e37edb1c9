#pragma once

#include <QObject>
#include <QStringList>

namespace core {

// The language dispatcher: the library's active language, numbered from 1 (Portuguese, Spanish,
// English). Forms that carry translations follow it; the station's own forms are Portuguese always.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr)
        : QObject(parent) {}

    static QStringList languages() {
        return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    }
    int activeLanguage() const { return active_; }
    // Numbers outside 1..3 fall back to 1.
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    int active_ = 1;
};

} // namespace core
