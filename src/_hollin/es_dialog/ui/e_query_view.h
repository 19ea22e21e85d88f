// SPDX-License-Identifier: GPL-3.0-or-later
// The query container of the query window: the conditions area Where at the
// top, the movable separator, the result grid, and the buttons "Select",
// "Ok", "Condition", "Close" and "Excel" along the bottom. It shows the
// query (core) and hands the user's actions to it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "_hollin/es_dialog/e_query.h"
#include "_hollin/es_dialog/e_query_grid.h"
#include "_hollin/es_objects/ui/es_controls.h"

class QMenu;

namespace numora::ui {

class e_filter_scroll_container_view;
class es_form;
class es_grid_view;

class e_query_view : public es_container {
    Q_OBJECT
public:
    e_query_view(e_query& query, es_form& form, QWidget* parent = nullptr);
    ~e_query_view() override;

    e_query& query() { return query_; }
    e_filter_scroll_container_view* Where() const { return where_; }
    QWidget* Separator() const { return separator_; }
    es_grid_view* grid_view() const { return grid_view_; }
    e_query_grid& grid() { return *grid_; }
    es_commandbutton* button(const char* name) const;

    // The condition widgets of the query's conditions; after initquery.
    void build();

    // "Select", "Ok", "Condition", "Close" and "Excel".
    void select();
    void choice();
    void condition_tools();
    void cancel();
    void load_in_excel();
    // The close box of the window: what the query says it does.
    e_query::finish close_box() const { return query_.close_box(); }

    // "Ok" is enabled exactly while the result stands on a record.
    void showstatus();
    void check_sizes();

    // Where the separator stands now: where it was put, within its limits.
    int separator_top() const { return e_query::separator_top(separator_top_, height()); }
    void set_separator_top(int top);

    // The window hides or closes after "Ok" or "Close".
    std::function<void(e_query::finish)> finished;

    // The pop-up menu of "Condition" while it is open (for the tests).
    QMenu* condition_menu() const { return menu_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    es_commandbutton* add_button(const char* name, const QString& caption, std::string_view icon,
                                 const QString& tool_tip);
    void finish(e_query::finish f);

    e_query& query_;
    es_form& form_;
    e_filter_scroll_container_view* where_;
    QFrame* separator_;
    std::unique_ptr<e_query_grid> grid_;
    es_grid_view* grid_view_;
    std::vector<es_commandbutton*> buttons_;
    QMenu* menu_ = nullptr;
    int separator_top_ = 220;  // where it was put last
    bool dragging_ = false;
};

}  // namespace numora::ui
