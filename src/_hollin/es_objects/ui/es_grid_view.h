// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of an es_grid and its column header. Every grid of the
// program is one of these (the list dialogs' e_dialog_grid, the explorer's
// folder grid, the query's result grid):
//
//   es_grid grid(form_data());
//   grid.set_columns("numora_headers", "IDENT");
//   auto* view = new ui::es_grid_view(context(), this);
//   view->set_grid(grid);              // a model of its own; or set_grid(grid, model)
//   view->load_in_excel("Calculations");   // the grid's "Excel" button
//
// The view keeps the widget's current row and the grid's current record
// together, tells the grid which column the focus leaves
// (BeforeRowColChange), sorts on a double click of a header (DHeader) with
// the hint " Double click for sorting " over columns it can sort, opens the
// dialog "Find" on Ctrl+F and copies the grid into a workbook
// (load_in_excel).
#pragma once

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <string_view>

#include "_hollin/es_objects/es_grid.h"

namespace numora {
struct app_context;
}

namespace numora::ui {

class es_grid_model;

// The sortable column header: captions in dark red; asks for its hint while
// the mouse is over a column and sorts on a double click.
class DHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DHeader(QWidget* parent = nullptr);

signals:
    void sort_requested(int column);
    // The mouse is over the column at that point of the screen.
    void hint_requested(int column, QPoint global);
    void hint_hidden();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

// The hint label of a sortable header, as the list dialogs show it.
QLabel* make_header_hint(QWidget* parent);

class es_grid_view : public QTableView {
    Q_OBJECT
public:
    static constexpr std::string_view header_hint_text = " Double click for sorting ";

    // Without a context there is no "Find" and no export.
    explicit es_grid_view(const app_context* context, QWidget* parent = nullptr);
    explicit es_grid_view(QWidget* parent = nullptr) : es_grid_view(nullptr, parent) {}
    ~es_grid_view() override;

    void set_context(const app_context* context) { context_ = context; }
    const app_context* context() const { return context_; }

    // Shows the grid through the model given, or through one of its own.
    void set_grid(es_grid& grid, es_grid_model* model = nullptr);
    es_grid* grid() const { return grid_; }
    es_grid_model* grid_model() const { return model_; }
    DHeader* header() const { return header_; }

    // The column of the current cell; -1 without one.
    int active_column() const;
    void keyboardSearch(const QString&) override {}

    // The grid's captions, tool tips and order onto the widget, each column
    // as wide as its caption and its widest value; runs after every rebuild
    // of the columns.
    void apply_columns();
    // The widget's column widths and order into the grid's columns.
    void take_columns();
    // Makes the grid's current record the current row of the widget.
    void show_current();

    // The hint over sortable columns: the form's HeaderTT when it has one,
    // otherwise a label of the grid's own.
    void set_header_hint(QLabel* hint);
    QLabel* header_hint() const { return hint_; }
    // When false the header neither sorts nor shows its hint.
    void set_sortable_header(bool on) { sortable_header_ = on; }

    // "Find": the modal dialog es_find_in_grid over this grid.
    void find();
    // load_in_excel with the grid's current widths; Esc asks "Cancel
    // process ?" while the records are collected. False when nothing was
    // exported.
    bool load_in_excel(std::string_view caption = {}, std::string_view caption1 = {},
                       std::string_view caption2 = {}, bool no_confirmation = false);

signals:
    // The current cell moved (after the grid knows of it).
    void current_cell_changed(const QModelIndex& now);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int fitting_width(int column) const;
    void current_moved(const QModelIndex& now, const QModelIndex& before);
    void show_hint(int column, QPoint global);

    const app_context* context_;
    DHeader* header_;
    es_grid* grid_ = nullptr;
    es_grid_model* model_ = nullptr;
    QPointer<QLabel> hint_;
    bool own_hint_ = false;
    bool sortable_header_ = true;
    bool syncing_ = false;
};

}  // namespace numora::ui
