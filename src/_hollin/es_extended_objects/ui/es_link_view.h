// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of the code/name lookup control: the label, the Code and Name_
// boxes and the buttons CM_Select (the list of the lookup table) and
// CM_Find (the query window). Typing into Name_ opens a list of matching
// names under the box without taking the focus; Up and Down move in it,
// Enter or a click picks, Esc leaves the box and restores the choice.
//
//   auto* theme = new ui::es_link_view(form, page);   // form: the window
//   theme->link().Child_Table = "themes";
//   theme->link().Select_caption = "Select a theme";
//   theme->set_label("Theme");
//   theme->link().Value = ident;  theme->link().Locate_Properties();
//
// Every change of the choice reaches the nearest es_change_target above the
// control (change_event of es_container).
#pragma once

#include <QPointer>
#include <memory>

#include "_hollin/es_extended_objects/es_link.h"
#include "_hollin/es_objects/ui/es_controls.h"

class QListWidget;

namespace numora::ui {

class es_form;

class es_link_view : public es_container, private link_observer, private link_window {
    Q_OBJECT
public:
    es_link_view(es_form& form, QWidget* parent = nullptr);
    ~es_link_view() override;

    es_link& link() { return *link_; }
    void set_label(const QString& caption);

    es_label* label() const { return label_; }
    es_textbox* code_box() const { return code_; }
    es_textbox* name_box() const { return name_; }
    es_commandbutton* select_button() const { return select_; }
    es_commandbutton* find_button() const { return find_; }
    // The list of matching names while it is shown.
    QListWidget* match_list() const { return popup_.data(); }

    // Shows Code, Name and the buttons as the control's state has them.
    void show_state();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void values_changed() override { show_state(); }
    void change_event_raised() override { change_event(); }
    std::optional<std::size_t> choose_match(const std::vector<es_link::match>& matches) override;
    void open_list(const es_link::list_request& request) override;
    void open_query() override;
    void name_edited();
    void show_matches(const es_link::match_list& list);
    void hide_matches();
    void pick(int row);
    bool name_key(QKeyEvent* k);

    es_form& form_;
    std::unique_ptr<es_link> link_;
    es_label* label_;
    es_textbox* code_;
    es_textbox* name_;
    es_commandbutton* select_;
    es_commandbutton* find_;
    QPointer<QListWidget> popup_;  // a child of the window, which may delete it first
    bool too_large_shown_ = false;
    bool escaped_ = false;
    bool name_focused_ = false;  // entered and not left yet
    bool code_focused_ = false;
    subscription watching_;
};

}  // namespace numora::ui
