// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/ui/es_form.h"

#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <vector>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/help.h"
#include "_hollin/es_objects/es_control_rules.h"
#include "_hollin/es_objects/es_data_session.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

// Carries a window from start-up to release and keeps it within its screen. Init loads the
// remembered settings; Destroy saves them and then releases the tables and temporary files.
// Closing, finishing a dialog and destruction can each lead to the release, and a shared flag lets
// only the first of them do the work. Settings reach the widget through the placement methods,
// which the prefs object calls back. Until a subclass hands in its own prefs object, the form's
// own one is used.
es_form::es_form(QWidget* self, const app_context& context,
                 std::shared_ptr<es_data_session> session, bool modal)
    : self_(self),
      context_(context),
      data_(std::make_unique<es_form_data>(std::move(session), modal)),
      own_prefs_(std::make_unique<window_prefs<es_form_prefs>>(*this, context.registry)),
      prefs_(own_prefs_.get()) {}

es_form::~es_form() = default;

std::shared_ptr<es_data_session> es_form::private_session(const app_context& context) {
    return std::make_shared<es_data_session>(context.registry, context.messages);
}

bool es_form::Init() {
    // This may apply a stored placement and call Check_sizes, so the controls must exist by then.
    if (prefs_->Preferences) {
        ES_Prefs_Init(session());
        prefs_->Preferences_Load(session());
    }
    return true;
}

void es_form::Destroy() {
    if (destroyed_) return;
    // The flag is set before the work, so a call that comes back here during the save or the
    // release returns at once.
    destroyed_ = true;
    // The settings are saved through the session, so this comes before the release.
    if (prefs_->Preferences) prefs_->Preferences_Save(session());
    data_->release();
}

void es_form::destroy_from_destructor() {
    if (destroyed_) return;
    // Prefs handed in by a subclass may be gone with that subclass by now, so prefs_ is compared
    // but not followed, and only the release is done.
    if (prefs_ != own_prefs_.get()) {
        destroyed_ = true;
        data_->release();
        return;
    }
    Destroy();
}

void es_form::Help() {
    E_Help(context_, Help_Item);
}

std::string es_form::form_name() const {
    const QString name = self_->objectName();
    return to_std_string(
        (name.isEmpty() ? QString::fromLatin1(self_->metaObject()->className()) : name));
}

form_placement es_form::placement() const {
    form_placement p;
    const QRect g = self_->geometry();
    p.top = g.y();
    p.left = g.x();
    p.height = g.height();
    p.width = g.width();
    const Qt::WindowStates s = self_->windowState();
    // Minimised is tested first because a window can be both: one minimised from the maximised
    // state gives 1, not 2.
    p.state = s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
    return p;
}

void es_form::apply_placement(const form_placement_update& u) {
    QRect g = self_->geometry();
    // Fields left out keep their present value, and moving an edge this way keeps the size.
    if (u.top) g.moveTop(static_cast<int>(*u.top));
    if (u.left) g.moveLeft(static_cast<int>(*u.left));
    if (u.height) g.setHeight(static_cast<int>(*u.height));
    if (u.width) g.setWidth(static_cast<int>(*u.width));
    self_->setGeometry(g);
    if (u.state) {
        const Qt::WindowStates s = *u.state == 1   ? Qt::WindowMinimized
                                   : *u.state == 2 ? Qt::WindowMaximized
                                                   : Qt::WindowNoState;
        self_->setWindowState(s);
    }
}

template <class Base>
void es_form_window<Base>::closeEvent(QCloseEvent* e) {
    Base::closeEvent(e);
    // The base class may refuse the close, and a window that stays open must keep its tables. For
    // a dialog the base call can already have released the form through done; the second call then
    // does nothing.
    if (e->isAccepted() && release_on_close_) Destroy();
}

template <class Base>
void es_form_window<Base>::showEvent(QShowEvent* e) {
    fit_to_screen(this);
    Base::showEvent(e);
}

template <class Base>
void es_form_window<Base>::fit_to_screen(QWidget* w) {
    // A form embedded in another widget is left to its parent's layout.
    if (!w->isWindow() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QScreen* screen = w->screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QRect inner = w->geometry();
    QRect frame = w->frameGeometry();
    QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                     frame.right() - inner.right(), frame.bottom() - inner.bottom());
    if (margins.isNull()) {
        // Not framed by the window manager yet: room for a title bar and borders.
        constexpr int border = 4;
        const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
        // With a title bar 30 high, a client area of 800 x 600 at (100, 100) gives a frame of 808
        // x 638 at (96, 66).
        margins = QMargins(border, title + border, border, border);
        frame = inner.marginsAdded(margins);
    }
    const window_box was{frame.x(), frame.y(), frame.width(), frame.height()};
    const window_box fitted = fit_on_screen(was, {room.x(), room.y(), room.width(), room.height()});
    // The fit is reckoned with the frame, but resize takes the client size, so the margins come
    // off again: with 38 of margins in height, a frame cut to 600 leaves 562. The move below takes
    // the frame's corner and needs no such correction.
    if (fitted.width != was.width || fitted.height != was.height)
        w->resize(fitted.width - margins.left() - margins.right(),
                  fitted.height - margins.top() - margins.bottom());
    // Where the window manager places a window is its own affair; a place
    // the program gave is kept on the screen.
    if (w->testAttribute(Qt::WA_Moved) && (fitted.left != was.left || fitted.top != was.top))
        w->move(fitted.left, fitted.top);
}

template <class Base>
void es_form_window<Base>::install_help_key(QWidget* w) {
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), w);
    // F1 works wherever the focus is inside the window, as long as the window is active.
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, w, [w] {
        // The cast is made when the key is pressed, since this runs from the constructor, before
        // the subclass is complete.
        if (auto* form = dynamic_cast<es_form*>(w)) form->Help();
    });
}

template <class Base>
void es_form_window<Base>::delete_children(QWidget* w) {
    // A control may delete a sibling of its own (a lookup deletes its match
    // list, which belongs to the window): guarded pointers skip those.
    std::vector<QPointer<QObject>> widgets;
    // The children are collected first because each deletion changes the list being walked.
    // Layouts and shortcuts are not widgets and stay for the base class to delete.
    for (QObject* c : w->children())
        if (c->isWidgetType()) widgets.emplace_back(c);
    for (const QPointer<QObject>& c : widgets) delete c.data();
}

// The template bodies above are visible only here, so a window kind on another base class needs
// its own line or it will not link.
template class es_form_window<QWidget>;
template class es_form_window<QMainWindow>;
template class es_form_window<QDialog>;

void es_form_dialog::done(int r) {
    // Accept and reject both end in done, so a dialog dismissed by a button is released too. The
    // base call comes first: the result is set and the dialog hidden before its tables go.
    es_form_window<QDialog>::done(r);
    if (release_on_close_) Destroy();
}

}  // namespace numora::ui
