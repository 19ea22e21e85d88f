// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_explorer/ui/e_fixedstru_explorer_grid_view.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>

#include "_hollin/HollinProc/folders.h"
#include "_hollin/HollinProc/ui/e_load_picture.h"
#include "_hollin/HollinProc/ui/error_handler.h"
#include "_hollin/es_app/app_context.h"
#include "_hollin/es_documents/ui/es_doc_main_container_view.h"
#include "_hollin/es_explorer/ui/e_tree_structure_view.h"
#include "_hollin/es_objects/ui/es_grid_view.h"
#include "platform/desktop/ui/qt_text.h"

namespace numora::ui {

namespace {

// Shows an explorer as a tree, a movable bar, a folder grid, two text boxes and three buttons, and
// passes the user's actions back to it. The explorer holds the state: tree_rebuilt makes the tree
// items from its nodes, and state_changed copies its path, level, selection and enabled flag. Both
// set syncing_ while they change the tree, so that current_item_changed does not take their
// changes for clicks. Clicks and commands go to the explorer through run_guarded. items_ is
// indexed by node number, and each item carries that number under node_role, which links the two
// in both directions.
constexpr int node_role = Qt::UserRole + 1;

}  // namespace

// The thin bar between the tree and the folder grid: dragging it with the
// left button moves the boundary.
class explorer_separator final : public QWidget {
public:
    explicit explorer_separator(e_fixedstru_explorer_grid_view& owner)
        : QWidget(&owner), owner_(owner) {
        setObjectName(QStringLiteral("Separator"));
        setCursor(Qt::SplitHCursor);
        setToolTip(QString());
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // The bar moves under the mouse during the drag, so the position is turned into the
        // owner's coordinates, which stay put. The button is tested again because a release may
        // have gone elsewhere and left dragging_ set.
        if (dragging_ && (e->buttons() & Qt::LeftButton))
            owner_.drag_separator_to(mapToParent(e->position().toPoint()).x());
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    e_fixedstru_explorer_grid_view& owner_;
    bool dragging_ = false;
};

e_fixedstru_explorer_grid_view::e_fixedstru_explorer_grid_view(e_fixedstru_explorer_grid& explorer,
                                                               const app_context& context,
                                                               QWidget* parent)
    : QWidget(parent), explorer_(explorer), context_(context) {
    setObjectName(QStringLiteral("Explorer"));

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("Tree"));
    tree_->setAccessibleName(QStringLiteral("Folders"));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setUniformRowHeights(true);
    tree_->setIconSize(QSize(16, 16));
    QFont f = tree_->font();
    f.setPointSize(9);
    tree_->setFont(f);
    // Qt delivers mouse presses to the viewport of an item view, while key events go to the view
    // itself, so eventFilter watches both.
    tree_->viewport()->installEventFilter(this);
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* now, QTreeWidgetItem*) { current_item_changed(now); });

    separator_ = new explorer_separator(*this);

    folder_ = new es_grid_view(&context_, this);
    folder_->setObjectName(QStringLiteral("Folder"));
    folder_->setAccessibleName(QStringLiteral("Calculations"));
    folder_->setShowGrid(false);
    folder_->verticalHeader()->hide();
    folder_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folder_->setSelectionBehavior(QAbstractItemView::SelectRows);
    folder_->setSelectionMode(QAbstractItemView::SingleSelection);
    folder_->set_grid(explorer_.Folder());
    folder_->installEventFilter(this);
    connect(folder_, &QAbstractItemView::doubleClicked, this, [this] { open_document(); });
    // Show_After_Select sends no notice of its own, so the button is set here from the fresh flag.
    connect(folder_, &es_grid_view::current_cell_changed, this, [this] {
        explorer_.Show_After_Select(0);
        open_->setEnabled(explorer_.CM_Modify_enabled);
    });

    full_path_ = new QLineEdit(this);
    full_path_->setObjectName(QStringLiteral("FullPath"));
    full_path_->setAccessibleName(QStringLiteral("Path"));
    full_path_->setEnabled(false);
    brush_name_ = new QLineEdit(this);
    brush_name_->setObjectName(QStringLiteral("Brush_Name"));
    brush_name_->setAccessibleName(QStringLiteral("Level"));
    brush_name_->setEnabled(false);

    open_ = make_command_button("CM_Modify", "open", QStringLiteral("Open document"), this);
    refresh_ = make_command_button("CM_Refresh", "refresh", QStringLiteral("Refresh tree"), this);
    structure_ =
        make_command_button("CM_Stru", "treeview", QStringLiteral("Change tree structure"), this);
    for (QToolButton* b : {open_, refresh_, structure_}) b->setIconSize(QSize(20, 20));
    connect(open_, &QToolButton::clicked, this, [this] { open_document(); });
    connect(refresh_, &QToolButton::clicked, this, [this] { refresh_tree(); });
    connect(structure_, &QToolButton::clicked, this, [this] { change_tree_structure(); });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works while the keyboard focus is in this view or one of its children, not in the whole
    // window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { refresh_tree(); });

    // The tab order: the tree, the folder grid.
    setTabOrder(tree_, folder_);

    watching_ = explorer_.subscribe(*this);
    explorer_.set_window(this);
    // The explorer may have had its nodes before this view subscribed, so both notices are played
    // once by hand. tree_rebuilt goes first because state_changed looks the selection up in
    // items_.
    tree_rebuilt();
    state_changed();
}

e_fixedstru_explorer_grid_view::~e_fixedstru_explorer_grid_view() {
    // The explorer is held by reference and is not owned here, so it must drop its pointer to this
    // view before the view is gone.
    explorer_.set_window(nullptr);
}

QWidget* e_fixedstru_explorer_grid_view::separator() const {
    return separator_;
}

QIcon e_fixedstru_explorer_grid_view::picture(int image) const {
    const auto& keys = explorer_.IList().keys();
    // Image numbers start at 1; 0 or a number past the end of the list gives an empty icon.
    if (image < 1 || image > static_cast<int>(keys.size())) return {};
    std::string name = keys[static_cast<std::size_t>(image - 1)];
    // The first image is listed under a key that is no picture name, so the real name is put in
    // before loading.
    if (name == e_treeview::InitPicture_Key) name = std::string(e_treeview::InitPicture);
    return E_LoadPicture(name, working_folder_path(context_.registry),
                         context_.program_folder / "data");
}

void e_fixedstru_explorer_grid_view::tree_rebuilt() {
    // Clearing the tree and setting its current item both emit currentItemChanged, which must not
    // reach the explorer as a click.
    syncing_ = true;
    tree_->clear();
    items_.clear();
    const auto& nodes = explorer_.nodes();
    items_.reserve(nodes.size());
    // Slot 0 stays empty so that an image number is used as the index unchanged. Each picture is
    // loaded once per rebuild, however many nodes show it.
    std::vector<QIcon> icons(explorer_.IList().keys().size() + 1);
    for (std::size_t i = 1; i < icons.size(); ++i) icons[i] = picture(static_cast<int>(i));
    QList<QTreeWidgetItem*> roots;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const tree_node& n = nodes[i];
        auto* item = new QTreeWidgetItem;
        item->setText(0, to_qstring(n.text));
        item->setData(0, node_role, static_cast<qulonglong>(i));
        if (n.image > 0 && static_cast<std::size_t>(n.image) < icons.size())
            item->setIcon(0, icons[static_cast<std::size_t>(n.image)]);
        // Works in one pass because a parent comes before its children in nodes: for node 3 under
        // node 1, items_ already holds 0 to 2. Changing the order of the nodes would break this
        // lookup.
        if (n.parent)
            items_[*n.parent]->addChild(item);
        else
            roots.push_back(item);
        items_.push_back(item);
    }
    // The roots go in together once their subtrees are complete.
    tree_->addTopLevelItems(roots);
    if (auto s = explorer_.selected(); s && *s < items_.size()) tree_->setCurrentItem(items_[*s]);
    syncing_ = false;
}

void e_fixedstru_explorer_grid_view::state_changed() {
    // Both boxes show the beginning of their texts.
    full_path_->setText(to_qstring(explorer_.FullPath));
    full_path_->setCursorPosition(0);
    full_path_->setToolTip(full_path_->text());
    brush_name_->setText(to_qstring(explorer_.Brush_Name));
    brush_name_->setCursorPosition(0);
    open_->setEnabled(explorer_.CM_Modify_enabled);
    const auto s = explorer_.selected();
    // With no selection, or a number that items_ does not have, the tree is left without a current
    // item.
    QTreeWidgetItem* item = s && *s < items_.size() ? items_[*s] : nullptr;
    if (tree_->currentItem() != item) {
        syncing_ = true;
        tree_->setCurrentItem(item);
        syncing_ = false;
    }
}

void e_fixedstru_explorer_grid_view::current_item_changed(QTreeWidgetItem* now) {
    // A change made by the view itself is no user action, and a null item means that nothing is
    // current any more.
    if (syncing_ || !now) return;
    const auto node = static_cast<std::size_t>(now->data(0, node_role).toULongLong());
    // The explorer already stands on this node, so its folder is not selected again.
    if (explorer_.selected() == node) return;
    run_guarded("NodeLeftClick", [&] {
        // The arrow keys also end up here without any mouse press. Clearing the mark makes the
        // click a left one whatever was pressed before.
        explorer_.mouse_down(false);
        explorer_.node_click(node);
    });
}

void e_fixedstru_explorer_grid_view::show_shortcut_menu(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Node_Menu"));
    // Its lines tell; choosing one does nothing.
    for (const std::string& line : lines) menu.addAction(to_qstring(line));
    // A menu asked for by key may find the pointer far from the tree; it then opens at the lower
    // left corner of the current item.
    QPoint at = QCursor::pos();
    if (!tree_->viewport()->rect().contains(tree_->viewport()->mapFromGlobal(at))) {
        if (QTreeWidgetItem* item = tree_->currentItem())
            at = tree_->viewport()->mapToGlobal(tree_->visualItemRect(item).bottomLeft());
    }
    menu.exec(at);
}

bool e_fixedstru_explorer_grid_view::run_tree_structure(e_tree_structure& dialog) {
    e_tree_structure_view view(dialog, context_, explorer_.form().session_ptr(), this);
    return view.Show_Modal().logical;
}

bool e_fixedstru_explorer_grid_view::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tree_->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        QTreeWidgetItem* item = tree_->itemAt(m->position().toPoint());
        // The press is consumed even over empty space. If the tree got it, it could make the item
        // current, and current_item_changed would then report a left click as well.
        if (m->button() == Qt::RightButton) {
            if (item) {
                const auto node = static_cast<std::size_t>(item->data(0, node_role).toULongLong());
                run_guarded("NodeRightClick", [&] {
                    explorer_.mouse_down(true);
                    explorer_.node_click(node);
                });
            }
            return true;
        }
        // Other buttons clear the mark here and go on to the tree; if that changes the current
        // item, current_item_changed does the click.
        explorer_.mouse_down(false);
    } else if ((watched == tree_ || watched == tree_->viewport()) &&
               e->type() == QEvent::ContextMenu) {
        // The menu key: the menu of the selected node.
        if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
            if (auto s = explorer_.selected()) show_shortcut_menu(explorer_.shortcut_menu(*s));
        }
        // Context events from the mouse are swallowed without a menu, because the right press has
        // already led to NodeRightClick.
        return true;
    } else if (watched == folder_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Return and the Enter key of the number pad both open the current record, and the grid
        // does not see them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            open_document();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Reached from the button, a double click and Enter in the grid. The result is dropped because a
// successful load is announced through notify_document_opened.
void e_fixedstru_explorer_grid_view::open_document() {
    run_guarded("CM_Folder_Item_Properties", [&] { explorer_.CM_Folder_Item_Properties(); });
}

void e_fixedstru_explorer_grid_view::refresh_tree() {
    run_guarded("CM_Refresh", [&] { explorer_.Refresh_Tree(); });
}

void e_fixedstru_explorer_grid_view::change_tree_structure() {
    run_guarded("Change_Tree_Structure", [&] { explorer_.Change_Tree_Structure(); });
}

// Takes x in this view's coordinates and lets the explorer turn it into the left edge of the bar,
// which is stored in separator_left for the next layout. A bar that has no width yet counts as 4
// wide.
void e_fixedstru_explorer_grid_view::drag_separator_to(int x) {
    const int left =
        explorer_.drag_separator(x, width(), separator_->width() > 0 ? separator_->width() : 4);
    // Mouse moves that leave the edge where it was cause no new layout.
    if (left == explorer_.separator_left) return;
    explorer_.separator_left = left;
    // The flag tells CheckSizes that the bar was dragged; a resize passes the default instead.
    check_sizes(true);
}

void e_fixedstru_explorer_grid_view::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    check_sizes();
}

// Measures the widgets, has the explorer work out the rectangles and then applies them. The
// placing rules are in CheckSizes, so a new widget needs a rectangle there and a place call here.
void e_fixedstru_explorer_grid_view::check_sizes(bool separator_moved) {
    explorer_metrics m;
    m.width = width();
    m.height = height();
    m.separator_width = 5;
    m.box_height = full_path_->sizeHint().height();
    // The larger side of the size hint is taken, so a hint of 24 by 26 gives 26. The open button
    // is measured for all three, which share one icon size.
    m.button_size = std::max(open_->sizeHint().height(), open_->sizeHint().width());
    m.spacing = 3;
    const explorer_layout l = explorer_.CheckSizes(m, separator_moved);
    auto place = [](QWidget* w, const explorer_rect& r) {
        w->setGeometry(r.left, r.top, r.width, r.height);
    };
    place(tree_, l.tree);
    place(separator_, l.separator);
    place(folder_, l.folder);
    place(full_path_, l.full_path);
    place(brush_name_, l.brush_name);
    // A width of 0 means there is no room for the level box in this layout, so it is hidden and
    // comes back when a later layout gives it a width.
    brush_name_->setVisible(l.brush_name.width > 0);
    place(open_, l.open_button);
    place(refresh_, l.refresh_button);
    place(structure_, l.structure_button);
}

}  // namespace numora::ui
