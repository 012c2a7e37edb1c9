// Guarded handlers: whatever a slot throws is routed to the installed handler (a silent abort to
// nowhere) and never unwinds through Qt's signal code, whichever slot form is connected.

#include "core/guard.h"
#include "core/silent_abort.h"

#include <QObject>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Connects five throwing slots to one signal through core::guardedConnect, then calls
// core::guarded directly, and checks what reaches the installed handler. Receiver supplies the
// member slots and is the sender the handler should be given, while Routed records the calls. The
// handler is shared state, so both tests leave it empty when they end.
class Emitter : public QObject {
    Q_OBJECT
signals:
    void weighed(int grams, const QString& unit);
};

class Receiver : public QObject {
public:
    void withoutArguments() { throw std::runtime_error("sem argumentos"); }
    // Stores its arguments before throwing, which proves that the slot ran with them: 1250 and "g"
    // give "1250g".
    void withArguments(int grams, const QString& unit) {
        seen = QString::number(grams) + unit;
        throw std::runtime_error("com argumentos");
    }
    void aborting() { core::abortSilently(); }
    QString seen;
};

// The handler captures this, so the object must outlive the signals sent and remove the handler in
// its destructor.
struct Routed {
    Routed() {
        core::setExceptionHandler([this](QObject* sender, const std::exception& error) {
            senders.push_back(sender);
            messages.push_back(error.what());
        });
    }
    ~Routed() { core::setExceptionHandler({}); }
    std::vector<QObject*> senders;
    std::vector<std::string> messages;
};

TEST(Guard, EverySlotFormIsRoutedWithItsReceiverAsSender) {
    Emitter emitter;
    Receiver receiver;
    Routed routed;
    core::guardedConnect(&emitter, &Emitter::weighed, &receiver, &Receiver::withoutArguments);
    core::guardedConnect(&emitter, &Emitter::weighed, &receiver, &Receiver::withArguments);
    core::guardedConnect(&emitter, &Emitter::weighed, &receiver, &Receiver::aborting);
    core::guardedConnect(&emitter, &Emitter::weighed, &receiver,
                         [](int grams) { throw std::runtime_error("lambda " + std::to_string(grams)); });
    // An int is no std::exception, so there is nothing to hand to the handler.
    core::guardedConnect(&emitter, &Emitter::weighed, &receiver, [] { throw 42; });

    emit emitter.weighed(1250, "g");

    EXPECT_EQ(receiver.seen, "1250g");
    EXPECT_EQ(routed.messages, (std::vector<std::string>{"sem argumentos", "com argumentos", "lambda 1250"}))
        << "a silent abort and an unknown exception show nothing";
    for (QObject* sender : routed.senders)
        EXPECT_EQ(sender, &receiver);
}

// Reaching the end is the check: an exception that escaped either call would fail the test before
// SUCCEED.
TEST(Guard, AFailingHandlerOrNoHandlerOnlyLogs) {
    Receiver receiver;
    core::guarded(&receiver, [] { throw std::runtime_error("sem tratador"); });
    core::setExceptionHandler([](QObject*, const std::exception&) { throw std::runtime_error("falhou"); });
    core::guarded(&receiver, [] { throw std::runtime_error("tratador falha"); });
    core::setExceptionHandler({});
    SUCCEED() << "nothing escaped";
}

} // namespace

#include "guard_test.moc"
