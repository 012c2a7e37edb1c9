#pragma once

// Exceptions never unwind through Qt's code: Debian's Qt is built without exception cleanup, so an
// exception leaving a slot or an event handler skips Qt's own cleanup. Every handler of ours runs through
// a guard that catches what escapes and routes it here; the routing hands it to the installed handler (the
// error presenter once the host has bound the database), lets a silent abort end quietly, and only logs
// when no handler is installed or the handler itself fails. The routing is process-wide and independent
// of the application object, so a host that made its own application object gets the same behaviour.
//
//   guardedConnect(button, &QAbstractButton::clicked, this, &TF_ImpressaoEtiquetas::BitBtn31Click);
//   void keyPressEvent(QKeyEvent* e) override { guarded(this, [&] { ... }); }

#include <QObject>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace core {

using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

// Installs the handler of routed exceptions (an empty one removes it). User-interface thread only.
void setExceptionHandler(ExceptionHandler handler);
// Routes an exception caught at a boundary of ours (a slot, an event handler, Qt's notify()).
void routeException(QObject* sender, std::exception_ptr error) noexcept;

// Runs `action`; whatever it throws is routed, never rethrown.
template <typename Action>
void guarded(QObject* sender, Action&& action) noexcept {
    try {
        std::forward<Action>(action)();
    } catch (...) {
        routeException(sender, std::current_exception());
    }
}

namespace detail {

template <typename Slot, typename Tuple, std::size_t... I>
constexpr bool acceptsLeading(std::index_sequence<I...>) {
    return std::is_invocable_v<Slot&, std::tuple_element_t<I, Tuple>...>;
}

// Calls `slot` with the longest leading part of `arguments` it accepts, as Qt does for a slot that takes
// fewer arguments than its signal.
template <std::size_t Count, typename Slot, typename Tuple>
void invokeWithLeading(Slot& slot, Tuple& arguments) {
    if constexpr (acceptsLeading<Slot, Tuple>(std::make_index_sequence<Count>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::invoke(slot, std::get<I>(arguments)...);
        }
        (std::make_index_sequence<Count>{});
    } else {
        static_assert(Count > 0, "the slot takes neither the signal's arguments nor a leading part of them");
        if constexpr (Count > 0)
            invokeWithLeading<Count - 1>(slot, arguments);
    }
}

} // namespace detail

// QObject::connect whose slot runs guarded. The slot is a member function of `receiver` or a callable,
// taking the signal's arguments or a leading part of them; the connection ends with `receiver` as usual.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection guardedConnect(Sender* sender, Signal signal, Receiver* receiver, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection) {
    auto call = [receiver, slot]() {
        if constexpr (std::is_member_function_pointer_v<Slot>)
            return std::bind_front(slot, receiver);
        else
            return slot;
    }();
    return QObject::connect(
        sender, signal, receiver,
        [receiver, call](auto&&... arguments) mutable {
            guarded(receiver, [&] {
                auto all = std::forward_as_tuple(arguments...);
                detail::invokeWithLeading<sizeof...(arguments)>(call, all);
            });
        },
        type);
}

} // namespace core
