// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_objects/ui/es_form.h"

#include <QCloseEvent>
#include <QPointer>
#include <QShortcut>
#include <vector>

#include "_hollin/HollinProc/es_local_prefs.h"
#include "_hollin/es_app/help.h"
#include "_hollin/es_objects/es_data_session.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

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
    if (prefs_->Preferences) {
        ES_Prefs_Init(session());
        prefs_->Preferences_Load(session());
    }
    return true;
}

void es_form::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (prefs_->Preferences) prefs_->Preferences_Save(session());
    data_->release();
}

void es_form::destroy_from_destructor() {
    if (destroyed_) return;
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
    p.state = s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
    return p;
}

void es_form::apply_placement(const form_placement_update& u) {
    QRect g = self_->geometry();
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
    if (e->isAccepted() && release_on_close_) Destroy();
}

template <class Base>
void es_form_window<Base>::install_help_key(QWidget* w) {
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), w);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, w, [w] {
        if (auto* form = dynamic_cast<es_form*>(w)) form->Help();
    });
}

template <class Base>
void es_form_window<Base>::delete_children(QWidget* w) {
    // A control may delete a sibling of its own (a lookup deletes its match
    // list, which belongs to the window): guarded pointers skip those.
    std::vector<QPointer<QObject>> widgets;
    for (QObject* c : w->children())
        if (c->isWidgetType()) widgets.emplace_back(c);
    for (const QPointer<QObject>& c : widgets) delete c.data();
}

template class es_form_window<QWidget>;
template class es_form_window<QMainWindow>;
template class es_form_window<QDialog>;

void es_form_dialog::done(int r) {
    es_form_window<QDialog>::done(r);
    if (release_on_close_) Destroy();
}

}  // namespace numora::ui
