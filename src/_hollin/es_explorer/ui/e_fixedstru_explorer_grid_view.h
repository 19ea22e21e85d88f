// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of an explorer: the tree (Tree) on the left, the separator,
// the folder grid (Folder) on the right with the buttons "Open document",
// "Refresh tree" and "Change tree structure" above it, the level box
// (Brush_Name) above the tree and the path box (FullPath) along the bottom.
// Everything it shows and decides is the core explorer's; the widget passes
// clicks, keys and drags on and places the controls where CheckSizes says.
#pragma once

#include <QWidget>
#include <filesystem>

#include "_hollin/es_explorer/e_fixedstru_explorer_grid.h"

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace numora {
struct app_context;
}

namespace numora::ui {

class es_grid_view;
class explorer_separator;

class e_fixedstru_explorer_grid_view : public QWidget,
                                       private explorer_observer,
                                       private explorer_window {
    Q_OBJECT
public:
    e_fixedstru_explorer_grid_view(e_fixedstru_explorer_grid& explorer, const app_context& context,
                                   QWidget* parent = nullptr);
    ~e_fixedstru_explorer_grid_view() override;

    e_fixedstru_explorer_grid& explorer() { return explorer_; }
    QTreeWidget* tree() const { return tree_; }
    es_grid_view* folder() const { return folder_; }
    QWidget* separator() const;
    QLineEdit* full_path() const { return full_path_; }
    QLineEdit* brush_name() const { return brush_name_; }

    // Lays the controls out (CheckSizes); after a drag of the separator too.
    void check_sizes(bool separator_moved = false);

    // "Open document", "Refresh tree", "Change tree structure".
    void open_document();
    void refresh_tree();
    void change_tree_structure();

    // A drag of the separator to x (the explorer's coordinates).
    void drag_separator_to(int x);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void tree_rebuilt() override;
    void state_changed() override;
    void show_shortcut_menu(const std::vector<std::string>& lines) override;
    bool run_tree_structure(e_tree_structure& dialog) override;
    void current_item_changed(QTreeWidgetItem* now);
    QIcon picture(int image) const;

    e_fixedstru_explorer_grid& explorer_;
    const app_context& context_;
    QTreeWidget* tree_;
    explorer_separator* separator_;
    es_grid_view* folder_;
    QLineEdit* full_path_;
    QLineEdit* brush_name_;
    QToolButton* open_;
    QToolButton* refresh_;
    QToolButton* structure_;
    std::vector<QTreeWidgetItem*> items_;  // by node
    bool syncing_ = false;
    subscription watching_;
};

}  // namespace numora::ui
