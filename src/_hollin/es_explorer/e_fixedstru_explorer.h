// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer whose tree is computed from one table. Its folders are stored
// nowhere: the table's records are grouped on the values of some of their
// fields, level by level, each time the tree is built.
//
// A level groups on a field or on a part of a date field and gives its
// folders texts through an expression of the expression language, evaluated
// on the tree query's row (or, for a level whose texts come from a lookup
// table, on the lookup record). The tree query selects the distinct
// combinations of the active levels' values, ordered by them; every row of
// it adds the nodes from the first level at which it differs from the row
// before it down to the last level, so each leaf stands for one row and
// folders appear in the order of their stored values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/es_explorer/e_explorer.h"
#include "platform/observer.h"
#include "platform/tablestore/database.h"

namespace numora {

class es_form_data;
class es_data_session;
class e_tree_structure;

// One level definition: a record of the level table structure_.
struct explorer_level {
    std::string PROP_NAME;    // caption in the tree-structure dialog
    std::string FIELD_NAME;   // the field the level groups on
    std::string FIELD_TYPE;   // C, N or D
    std::string TEXT_EXPR;    // the node text; "^" is removed, ".." stands for the row
    std::string AS_EXPRES;    // "{expression} AS {alias}", computed in place of the field
    bool FIND_PROPS = false;  // the node text comes from a lookup table
    std::string KEY_FIELD;    // the row's field whose value is looked up
    std::string PROP_TABLE;   // the lookup table
    std::string PROP_KEY;     // its key field
    std::string PICTURE;      // image name; FOLDER16 when none is given
    int IMAGE = 0;            // the image's index in the image list
    bool ACTIVE = false;
    bool deleted = false;  // a deleted record, reused by the next Add_Level
};

// The part of a date that a level's expression computes. The expressions a
// level may give are YEAR(f), MONTH(f) and YEAR(f)*100+MONTH(f) of a date
// field f: the tree query computes them itself and nothing of the text goes
// into a query.
enum class level_part { field, year, month, year_month };

struct level_column {
    level_part part = level_part::field;
    std::string field;  // the table's field
    std::string name;   // the column of the tree query's row: the field or the alias
};

// Reads "{expression} AS {alias}"; nothing when the expression is not one a
// level may give. The alias may be missing (an empty name).
std::optional<level_column> parse_level_expression(std::string_view as_expres);

// A folder's texts for a missing lookup record or a level without text.
inline constexpr std::string_view unknown_folder_text = "???????";

// What the window of an explorer follows.
class explorer_observer {
public:
    virtual ~explorer_observer() = default;
    virtual void tree_rebuilt() {}   // every node is new
    virtual void state_changed() {}  // selection, path, level box, open button
    // "Open document" loaded the chosen record into its document (an
    // explorer with a folder grid).
    virtual void document_opened() {}
};

// What an explorer asks of the window that shows it. An explorer without a
// window shows no shortcut menu and keeps its tree structure.
class explorer_window {
public:
    virtual ~explorer_window() = default;
    // Shows the lines of a node's shortcut menu at the mouse.
    virtual void show_shortcut_menu(const std::vector<std::string>& lines) = 0;
    // Shows the tree-structure dialog modally; true on "Ok".
    virtual bool run_tree_structure(e_tree_structure& dialog) = 0;
};

// The remembered settings of whoever holds the explorer: loaded while the
// tree is being built (the level order is part of what it is built from)
// and applied once it is built.
class explorer_preferences {
public:
    virtual ~explorer_preferences() = default;
    virtual void load_preferences() = 0;
    virtual void apply_preferences() = 0;
};

class e_fixedstru_explorer : public e_explorer {
public:
    explicit e_fixedstru_explorer(es_form_data& form);
    ~e_fixedstru_explorer() override;

    // The table whose records the tree groups and its key field.
    std::string Table;
    std::string Key_Field = "IDENT";
    // A filter on the table (set by the window's Start), bound as parameters.
    std::vector<tablestore::condition> Filter;

    // The level table and the tree query's result, row by row.
    std::vector<explorer_level> structure_;
    std::vector<tablestore::row> treecursor;
    // The key of the selected node.
    std::string Selected_Key;

    // --- building ----------------------------------------------------------------
    // Levels, tree and the first folder list; false when the table or a
    // lookup table cannot be opened or a level is refused.
    virtual bool Init_Explorer();
    // Defines the levels through Add_Level; false when one is refused.
    virtual bool Init_Groups() { return true; }
    // Adds a level; false for a level without field type (or of a type the
    // table cannot group on), an expression no level may give, or a lookup
    // table that cannot be opened.
    bool Add_Level(std::string PROP_NAME, std::string FIELD_NAME, std::string FIELD_TYPE,
                   std::string TEXT_EXPR, std::string AS_EXPRES, bool FIND_PROPS,
                   std::string KEY_FIELD, std::string PROP_TABLE, std::string PROP_KEY,
                   std::string PICTURE, bool active);
    // The tree query's result; false, with the reason reported, when the
    // query fails.
    bool Tree_Select();
    // The nodes from the tree query's result.
    bool Tree_Refresh();
    // "Refresh tree": the tree query and the nodes anew.
    bool Refresh_Tree();

    // The active levels in order (the level number m is m - 1 here).
    std::vector<const explorer_level*> active_levels() const;
    // The tree query's column of an active level.
    std::optional<level_column> column_of(const explorer_level& level) const;

    // --- folders ---------------------------------------------------------------------
    // The folder list of a node: every record of the table that meets the
    // folder conditions 1 to m of the tree query's row (and the filter).
    // Nothing for level 0. With leave_grid the folder grid is not changed.
    virtual bool Select_Folder(std::int64_t row, int level, std::optional<std::size_t> node,
                               bool leave_grid = false);
    // The conditions that select the records of the folder of a row at a
    // level.
    std::vector<tablestore::condition> folder_conditions(const tablestore::row& row,
                                                         int level) const;
    // Enables "Open document" exactly while the folder list stands on a
    // record.
    virtual void Show_After_Select(int level) {}

    // --- clicks --------------------------------------------------------------------------
    void NodeLeftClick(std::size_t node, bool ignore = false) override;
    void NodeRightClick(std::size_t node, bool ignore = false) override;
    // The level number of a node: the digits after the first 10 characters
    // of its key.
    static int level_of_key(std::string_view key);
    // The lines of a node's shortcut menu.
    std::vector<std::string> shortcut_menu(std::size_t node) const;

    // --- the tree structure ---------------------------------------------------------------
    // Runs the tree-structure dialog in the window and, on "Ok", defines
    // the levels again in the order it gives and rebuilds the tree. False
    // when nothing changed.
    bool Change_Tree_Structure();
    // Defines the levels again: the given ones in order, with their active
    // flags (and, unless told otherwise, the active ones first).
    void set_levels(std::vector<explorer_level> levels, bool active_first = true);

    // --- remembered settings ------------------------------------------------------------------
    // The level order as one text: each level's caption with "+" when it is
    // active or "-" when not, joined by "|".
    std::string level_order() const;
    // Applies a level order read back; false, changing nothing, when it
    // does not name exactly the levels there are.
    bool apply_level_order(std::string_view order);

    // --- hooks
    // ------------------------------------------------------------------------------------
    virtual void Additional_Levels(std::vector<explorer_level>& active,
                                   std::vector<explorer_level>& inactive) {}
    // Further fields of the tree query's rows.
    virtual std::vector<std::string> Add_Select_Clauses() { return {}; }
    // Further conditions of the tree query and of the folder query.
    virtual std::vector<tablestore::condition> Dynamic_Where() { return {}; }
    virtual std::vector<tablestore::condition> Folder_Dynamic_Where() { return {}; }
    // Further lines of a node's shortcut menu.
    virtual std::vector<std::string> Node_shortcut_bars(std::size_t node) const { return {}; }

    // Closes the blank list, the folder list and the tree query's result.
    virtual void Destroy();

    // The folder list and the blank list shown while it is rebuilt.
    static constexpr std::string_view folder_alias = "selected";
    static constexpr std::string_view blank_alias = "blank_";

    es_form_data& form() { return form_; }
    es_data_session& session();
    [[nodiscard]] subscription subscribe(explorer_observer& o) { return observers_.subscribe(o); }
    // Either may be empty (a headless explorer).
    void set_window(explorer_window* window) { window_ = window; }
    void set_preferences(explorer_preferences* preferences) { preferences_ = preferences; }

protected:
    void notify_tree_rebuilt();
    void notify_state_changed();
    void notify_document_opened();
    // Makes the empty folder list with the table's columns.
    bool make_blank_list();

private:
    std::string next_node_key(int level);

    es_form_data& form_;
    observer_list<explorer_observer> observers_;
    explorer_window* window_ = nullptr;
    explorer_preferences* preferences_ = nullptr;
    std::uint64_t node_counter_ = 0;
    // The ranks of the tree query's values among their column's values,
    // row after row, rank_columns_ to a row.
    std::vector<std::uint32_t> tree_ranks_;
    std::size_t rank_columns_ = 0;
};

}  // namespace numora
