// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of a list dialog and its column header. The grid has no record
// mark column and no search of its own: keys typed into it are the list
// form's (type-to-search). The header (DHeader) shows its captions in dark
// red, sorts on a double click by the index tag named like the column's
// field, and asks for the hint " Double click for sorting " while the mouse
// is over a column that can be sorted.
#pragma once

#include <QHeaderView>
#include <QTableView>

namespace numora::ui {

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

class e_dialog_grid : public QTableView {
    Q_OBJECT
public:
    explicit e_dialog_grid(QWidget* parent = nullptr);
    DHeader* header() const { return header_; }
    // The column of the current cell, in display order.
    int active_column() const;
    void keyboardSearch(const QString&) override {}

private:
    DHeader* header_;
};

}  // namespace numora::ui
