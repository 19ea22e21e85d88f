// SPDX-License-Identifier: GPL-3.0-or-later
// The scrolling container: an inner area (Scroll_area) that stacks a
// variable number of controls one below the other, a vertical bar
// (SB_Vertical) and a horizontal bar (SB_Horisontal), both stepping by 3,
// shown only when the area does not fit, and a border on the edges that
// Borders chooses. The query builder stacks its conditions in it and builds
// them with the field walk Get_Fields_From_Table_Structure.
//
// This is the container's arithmetic and its field walk; the widget
// (e_scroll_container_view) holds the controls, lays them out as Arrange
// says, and moves the area when a bar scrolls: the vertical bar sets the
// area's top to 2 - Cur_Value, the horizontal bar its left.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "_hollin/HollinProc/table_links.h"

namespace numora {

class es_form_data;

namespace tablestore {
enum class field_type;
}

struct sc_rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const sc_rect&) const = default;
};

struct sc_size {
    int width = 0;
    int height = 0;
};

// What Arrange starts from.
struct scroll_layout_input {
    int width = 0;  // the container
    int height = 0;
    std::vector<sc_size> controls;  // in stacking order
    int vertical_bar_width = 17;
    int horizontal_bar_height = 17;
    int area_left = 2;  // where the area stands now (scrolled)
    int area_top = 2;
};

struct scroll_bar_layout {
    bool visible = false;
    sc_rect rect;
    double maximum = 0;  // the minimum is 0
    double position = 0;
};

// Where Arrange puts everything, in the container's coordinates (the
// controls in the area's).
struct scroll_layout {
    std::vector<sc_rect> controls;
    sc_rect area;
    scroll_bar_layout vertical;
    scroll_bar_layout horizontal;
};

struct border_edges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool operator==(const border_edges&) const = default;
};

// One line of a border: from (x1, y1) to (x2, y2), both ends included.
struct border_line {
    enum class colour { shadow, grey, white };
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    colour shade = colour::shadow;
    bool operator==(const border_line&) const = default;
};

// What the field walk gives the control of one field.
struct field_control_spec {
    std::string class_name;     // from Get_Control_Class
    std::string class_library;  // from Get_Control_ClassLib
    std::string name;           // alias followed by the field
    std::string alias;
    std::string field;
    std::string caption;  // the field name, also the caption of Code_Label
    char type = 'C';      // C, N, L, D, T, M
    int width = 0;        // Lenght
    int decimals = 0;
    std::string table;       // the alias the field was read from
    std::string input_mask;  // for the inner Control, From_Value and To_Value
    // The lookup of a linked field: Child_Table, Child_Key_Field (IDENT
    // when the link names none) and Select_Caption.
    struct lookup {
        std::string child_table;
        std::string child_key_field;
        std::string select_caption;
    };
    std::optional<lookup> link;
};

// The letter of a field type: C text, N number (also whole numbers), L
// logical, D date, T date and time, M memo.
char field_type_letter(tablestore::field_type type);

// "X" for each character of a text field; "9" for each digit of a number,
// or, with decimals, the whole digits (width - decimals - 1), a point and a
// "9" per decimal. Empty for other types.
std::string field_input_mask(char type, int width, int decimals);

class e_scroll_container {
public:
    e_scroll_container() = default;
    virtual ~e_scroll_container() = default;

    // --- properties ------------------------------------------------------------
    // Which edges get a border: 0 all four; otherwise the four decimal
    // digits stand for left, top, right and bottom (thousands to units) and
    // an edge gets one when its digit is 1.
    int Borders = 0;
    int HMargin = 40;  // room kept free above and below when it grows to the screen
    int WMargin = 0;   // room kept free at the sides
    // Whether the controls inside show in full; the query builder's
    // conditions read it.
    bool Expanded = true;
    // When false, Expanded is cleared once the container reaches the
    // screen's height.
    bool Expanded_Always = true;
    std::string Alias;
    std::string Table;

    static constexpr double bar_step = 3;
    static constexpr int gap = 3;  // between stacked controls, and at their left

    // --- layout ------------------------------------------------------------------
    // Stacks the controls (the first at top 3, each next 3 below the one
    // before, at left 3), fits the area to the container when it is no
    // larger than the container less 4 (centring the controls across it),
    // shows a bar for each direction that does not fit, and gives each shown
    // bar its limits (0 and the part of the area that does not fit) and its
    // position (the area's offset from 2, kept within the limits).
    static scroll_layout Arrange(const scroll_layout_input& in);
    // Clears Expanded when the container's height reaches the screen's less
    // the margins and Expanded_Always is off.
    void Check_Expanded(int height, int screen_height);

    // --- borders -------------------------------------------------------------------
    static border_edges edges_of(int borders);
    border_edges edges() const { return edges_of(Borders); }
    // The lines of the chosen edges: two for each, the outer ones of the
    // right and bottom edges white and the inner ones grey on a white
    // background, white on any other.
    static std::vector<border_line> border_lines(int width, int height, border_edges edges,
                                                 bool white_background);

    // --- field walk ------------------------------------------------------------------
    struct fields_request {
        std::string alias;  // default: Alias
        bool additive = false;
        std::vector<std::string> leave_out;
        std::optional<std::vector<std::string>> only;
        std::string table;  // default: Table, else the alias in upper case
    };
    // The controls of the alias's fields, in field order, for every field
    // that is not left out, is among `only` when that is given, and for
    // which Get_Control_Class names a class. While it walks, the links table
    // and sys_dlinks are open (links(), system_links()) for the hook.
    // Nothing when the alias is not open or its structure cannot be read.
    // Unless additive, the widget removes the controls it held before.
    std::optional<std::vector<field_control_spec>> Get_Fields_From_Table_Structure(
        es_form_data& form, const fields_request& request);

    // The class of the control for a field (empty for none) and, when the
    // class is chosen for a link, the link. The query builder answers it.
    struct control_class {
        std::string name;
        std::optional<link_row> link;
    };
    virtual control_class Get_Control_Class(char type, std::string_view field,
                                            std::string_view alias, std::string_view table) {
        return {};
    }
    // The library that holds the class; the classes of this program are
    // all built in, so it only names them.
    virtual std::string Get_Control_ClassLib(char type, std::string_view field,
                                             std::string_view alias, std::string_view table) {
        return {};
    }

    // The links table and sys_dlinks while the field walk runs; nothing
    // outside it or when they cannot be read.
    const std::vector<link_row>* links() const { return links_ ? &*links_ : nullptr; }
    const std::vector<link_row>* system_links() const {
        return system_links_ ? &*system_links_ : nullptr;
    }

private:
    std::optional<std::vector<link_row>> links_;
    std::optional<std::vector<link_row>> system_links_;
};

}  // namespace numora
