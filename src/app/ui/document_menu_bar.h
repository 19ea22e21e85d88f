// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menu.h"

class QAction;
class QMenu;
class QMenuBar;

namespace numora::ui {

// The menu bar of a document window, built from a menu table: an action per
// entry, named by its identifier, with its picture and keys, enabled by the
// entry's rule for the document whenever its menu opens and whenever the
// window asks (the document's state changed).
class document_menu_bar final : public QObject {
    Q_OBJECT
public:
    // `run` runs an entry's command in the window.
    document_menu_bar(QMenuBar* bar, const es_doc_main_container& document,
                      std::function<void(const std::string&)> run);

    // Replaces the menus with those of the pads.
    void build(const std::vector<menu_pad>& pads);
    // The enabling rules again, for the menu's entries (every entry without
    // one).
    void update(QMenu* menu = nullptr);

private:
    struct menu_action {
        QAction* action;
        menu_entry entry;
    };
    static void set_shortcuts(QAction* action, const menu_entry& entry);

    QMenuBar* bar_;
    const es_doc_main_container& document_;
    std::function<void(const std::string&)> run_;
    std::vector<menu_action> actions_;
};

}  // namespace numora::ui
