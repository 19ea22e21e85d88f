// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/document_menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "platform/desktop/ui/icons.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Menu entries shown as links: the underlined ones are drawn in the colour
// of links.
class link_menu_style final : public QProxyStyle {
public:
    // Repaints nothing itself: for an underlined menu item it hands the base style a copy of the
    // option with another palette. Other elements go through unchanged, and the caller's option is
    // const and stays as it was.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                item && item->font.underline()) {
                QStyleOptionMenuItem link = *item;
                const QColor blue(0, 0, 238);
                // Styles differ in the palette role they read for menu text, so all three get the
                // colour.
                link.palette.setColor(QPalette::Text, blue);
                link.palette.setColor(QPalette::ButtonText, blue);
                link.palette.setColor(QPalette::WindowText, blue);
                QProxyStyle::drawControl(element, &link, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

// The bar is the parent and deletes this object. The document is held by reference, so it must
// exist whenever a menu opens or update runs.
document_menu_bar::document_menu_bar(QMenuBar* bar, const es_doc_main_container& document,
                                     std::function<void(const std::string&)> run)
    : QObject(bar), bar_(bar), document_(document), run_(std::move(run)) {}

void document_menu_bar::build(const std::vector<menu_pad>& pads) {
    bar_->clear();
    // Emptied together with the bar, so that update touches only entries of the menus built below.
    actions_.clear();
    for (const menu_pad& pad : pads) {
        QMenu* menu = bar_->addMenu(to_qstring(prompt_with_access_key(pad.prompt, 0)));
        menu->setObjectName(QStringLiteral("pad_") + to_qstring(pad.prompt));
        auto* style = new link_menu_style;
        // setStyle does not take ownership; with the menu as parent the style is deleted along
        // with it.
        style->setParent(menu);
        menu->setStyle(style);
        for (const menu_entry& e : pad.entries) {
            if (e.separator()) {
                menu->addSeparator();
                continue;
            }
            QAction* a =
                menu->addAction(to_qstring(prompt_with_access_key(e.prompt, e.access_index)));
            a->setObjectName(to_qstring(e.identifier));
            if (!e.picture.empty()) a->setIcon(command_icon(e.picture));
            set_shortcuts(a, e);
            if (e.link) {
                QFont f = a->font();
                // The underline is also the mark by which link_menu_style recognises a link.
                f.setUnderline(true);
                a->setFont(f);
            }
            // The lambda owns a copy of the identifier, since `pads` may be gone when the entry is
            // chosen.
            const std::string id(e.identifier);
            connect(a, &QAction::triggered, this, [this, id] { run_(id); });
            actions_.push_back({a, e});
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { update(menu); });
        // Shortcuts work without the menu ever opening, so the enabled state must be right from
        // the start.
        update(menu);
    }
}

// Empty keys are skipped; with both empty the action gets an empty list and no shortcut.
void document_menu_bar::set_shortcuts(QAction* action, const menu_entry& e) {
    QList<QKeySequence> keys;
    for (const std::string_view k : {e.shortcut, e.other_shortcut})
        if (!k.empty())
            keys.push_back(QKeySequence::fromString(to_qstring(k), QKeySequence::PortableText));
    action->setShortcuts(keys);
    // Every window answers F1 with the help of its own topic; in the menu
    // the key is the Help entry's only while the menu is open.
    if (keys.contains(QKeySequence(Qt::Key_F1))) action->setShortcutContext(Qt::WidgetShortcut);
}

void document_menu_bar::update(QMenu* menu) {
    // addAction made each action a child of its menu, so the parent tells which entries belong to
    // `menu`. Null takes them all.
    for (const menu_action& m : actions_)
        if (!menu || m.action->parent() == menu)
            m.action->setEnabled(entry_enabled(m.entry, document_));
}

}  // namespace numora::ui
