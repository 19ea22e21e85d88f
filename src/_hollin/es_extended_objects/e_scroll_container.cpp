// SPDX-License-Identifier: GPL-3.0-or-later
#include "_hollin/es_extended_objects/e_scroll_container.h"

#include <algorithm>

#include "_hollin/es_app/data_schema.h"
#include "_hollin/es_objects/es_data_session.h"
#include "_hollin/es_objects/es_form_data.h"
#include "platform/tablestore/database.h"
#include "platform/text.h"

namespace numora {

namespace ts = tablestore;

// Computes where a scrolling container puts its stacked controls, bars and border lines, and
// describes the controls to build for a table's fields. Arrange and border_lines work from their
// arguments alone. Get_Fields_From_Table_Structure reads the structure through the form's session,
// asks the virtual Get_Control_Class about each field that passes the request's filters, and fills
// a spec with the help of field_type_letter and field_input_mask. links_ and system_links_ hold
// data only during that walk, for overrides to read.
char field_type_letter(ts::field_type type) {
    switch (type) {
        case ts::field_type::character:
            return 'C';
        case ts::field_type::numeric:
        case ts::field_type::integer:
            return 'N';
        case ts::field_type::logical:
            return 'L';
        case ts::field_type::date:
            return 'D';
        case ts::field_type::datetime:
            return 'T';
        case ts::field_type::memo:
            return 'M';
    }
    // A value that no case names is treated as text.
    return 'C';
}

std::string field_input_mask(char type, int width, int decimals) {
    if (width <= 0) return {};
    if (type == 'C') return std::string(static_cast<std::size_t>(width), 'X');
    if (type != 'N') return {};
    if (decimals <= 0) return std::string(static_cast<std::size_t>(width), '9');
    // One place of the width goes to the point: width 8 with 2 decimals gives 99999.99. When the
    // decimals use up the width, the whole part is empty instead of negative.
    const int whole = std::max(width - decimals - 1, 0);
    return std::string(static_cast<std::size_t>(whole), '9') + "." +
           std::string(static_cast<std::size_t>(decimals), '9');
}

scroll_layout e_scroll_container::Arrange(const scroll_layout_input& in) {
    scroll_layout out;
    const int W = in.width;
    const int H = in.height;

    // 1. The stack.
    int y = gap;
    int widest = 0;
    int stack_bottom = 0;
    // Heights of 20 and 30 get tops 3 and 26 and leave stack_bottom at 56; the gap after the last
    // control is not part of the area's height.
    for (const sc_size& c : in.controls) {
        out.controls.push_back({gap, y, c.width, c.height});
        stack_bottom = y + c.height;
        y = stack_bottom + gap;
        widest = std::max(widest, c.width);
    }
    // The 6 is one gap on either side of the widest control.
    out.area = {in.area_left, in.area_top, widest + 6, stack_bottom};

    scroll_bar_layout& v = out.vertical;
    scroll_bar_layout& h = out.horizontal;
    v.rect.width = in.vertical_bar_width;
    h.rect.height = in.horizontal_bar_height;

    // 2. Across.
    if (out.area.width <= W - 4) {
        h.visible = false;
        out.area.width = W - 4;
        out.area.left = 2;
        v.rect.height = H - 4;
        // Replaces the left position given while stacking: in an area 96 wide, a control of 50
        // moves to left 23. Controls in an area that does not fit keep their left at gap.
        for (sc_rect& c : out.controls) c.left = (out.area.width - c.width) / 2;
    } else {
        h.visible = true;
        h.rect.left = 2;
        h.rect.top = H - 1 - h.rect.height;
        v.rect.height = H - 2 - h.rect.height;
    }

    // 3. Down.
    if (out.area.height <= H - 4) {
        v.visible = false;
        out.area.height = H - 4;
        out.area.top = 2;
        h.rect.width = W - 4;
    } else {
        v.visible = true;
        v.rect.left = W - 1 - v.rect.width;
        v.rect.top = 2;
        h.rect.width = W - 2 - v.rect.width;
    }

    // 4. The bars' limits and positions. An area scrolled further than its
    // new limit allows (controls were removed) comes back to the limit, so
    // that it never shows an empty stretch below or beside its controls.
    if (v.visible) {
        // At the limit the area's end just clears the lower edge or the horizontal bar. An area
        // 500 high in a container of 200 gets 304, which puts its bottom at 198; with a horizontal
        // bar of 17 the limit is 321 and the bottom 181, one above the bar's top at 182.
        v.maximum = out.area.height - H + 4 + (h.visible ? h.rect.height : 0);
        // The position is recovered from where the area stands, so a new layout keeps the scroll:
        // a top of -50 means position 52.
        v.position = std::clamp(2.0 - out.area.top, 0.0, v.maximum);
        out.area.top = static_cast<int>(2 - v.position);
    }
    if (h.visible) {
        h.maximum = out.area.width - W + 4 + (v.visible ? v.rect.width : 0);
        h.position = std::clamp(2.0 - out.area.left, 0.0, h.maximum);
        out.area.left = static_cast<int>(2 - h.position);
    }
    return out;
}

void e_scroll_container::Check_Expanded(int height, int screen_height) {
    // With HMargin 40 and a screen of 1000, a height of 920 is enough to clear Expanded. Nothing
    // here sets it again when the container shrinks.
    if (!Expanded_Always && height + 2 * HMargin >= screen_height) Expanded = false;
}

border_edges e_scroll_container::edges_of(int borders) {
    if (borders == 0) return {true, true, true, true};
    // 1010 selects left and right. A digit other than 1 selects nothing, which is why 0 needs its
    // own case above.
    const auto digit = [&](int power) { return (borders / power) % 10 == 1; };
    return {digit(1000), digit(100), digit(10), digit(1)};
}

std::vector<border_line> e_scroll_container::border_lines(int width, int height, border_edges edges,
                                                          bool white_background) {
    using c = border_line::colour;
    const c inner = white_background ? c::grey : c::white;
    const int W = width;
    const int H = height;
    std::vector<border_line> out;
    if (edges.left) {
        out.push_back({0, 0, 0, H - 1, c::shadow});
        out.push_back({1, 1, 1, H - 2, c::shadow});
    }
    if (edges.top) {
        out.push_back({0, 0, W - 1, 0, c::shadow});
        out.push_back({1, 1, W - 2, 1, c::shadow});
    }
    if (edges.right) {
        // The outer right line lies at x = W and the outer bottom one at y = H, so width and
        // height serve as last coordinates here.
        out.push_back({W, 0, W, H - 1, c::white});
        out.push_back({W - 1, 1, W - 1, H - 2, inner});
    }
    if (edges.bottom) {
        out.push_back({0, H, W - 1, H, c::white});
        out.push_back({1, H - 1, W - 2, H - 1, inner});
    }
    return out;
}

namespace {

bool listed(const std::vector<std::string>& names, std::string_view field) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        // Only the listed name loses its trailing blanks; the field name is compared as it stands.
        return ts::same_name(trim_trailing(n), field);
    });
}

}  // namespace

std::optional<std::vector<field_control_spec>> e_scroll_container::Get_Fields_From_Table_Structure(
    es_form_data& form, const fields_request& request) {
    const std::string alias = request.alias.empty() ? Alias : request.alias;
    es_data_session& session = form.session();
    if (alias.empty() || !session.is_open(alias)) return std::nullopt;
    // This name is only handed to the hooks; the structure is read from the table the session has
    // open under the alias.
    const std::string table = !request.table.empty() ? request.table
                              : !Table.empty()       ? Table
                                                     : to_upper_ascii(alias);
    ts::database* db = session.database_of(alias);
    if (!db) return std::nullopt;
    auto info = db->table(session.table_of(alias));
    if (!info) {
        // Of the early exits, only this one records an error in the session. An empty list, by
        // contrast, means the structure was read but no field qualified.
        session.set_error(info.error());
        return std::nullopt;
    }

    // The links for the hook, for as long as the walk lasts.
    if (auto file = find_program_table(links_file_name, session.registry()))
        links_ = load_links(*file);
    // Must be noted before read_system_links, so that the end of the walk can tell whether
    // sys_dlinks was already open and leave it so.
    const bool had_system_links = session.is_open(tables::sys_dlinks);
    system_links_ = read_system_links(form);

    std::vector<field_control_spec> out;
    for (const ts::field_def& f : info->fields) {
        if (listed(request.leave_out, f.name)) continue;
        if (request.only && !listed(*request.only, f.name)) continue;
        const char type = field_type_letter(f.type);
        const std::string field = to_upper_ascii(f.name);
        // Hooks receive the field name in upper case. The base class answers with an empty name,
        // so without an override every field is dropped.
        control_class cls = Get_Control_Class(type, field, alias, table);
        if (cls.name.empty()) continue;
        field_control_spec s;
        s.class_name = cls.name;
        s.class_library = Get_Control_ClassLib(type, field, alias, table);
        s.name = alias + field;
        s.alias = alias;
        s.field = field;
        s.caption = f.name;
        s.type = type;
        // An integer field without a width gets 10 places, which also gives it a mask of ten
        // nines.
        s.width = f.type == ts::field_type::integer && f.width == 0 ? 10 : f.width;
        s.decimals = f.decimals;
        s.table = alias;
        s.input_mask = field_input_mask(type, s.width, s.decimals);
        if (cls.link)
            s.link = field_control_spec::lookup{
                cls.link->CHILD_TAB, cls.link->CHILD_FLD.empty() ? "IDENT" : cls.link->CHILD_FLD,
                cls.link->CHILD_NAME};
        out.push_back(std::move(s));
    }

    if (!had_system_links && session.is_open(tables::sys_dlinks)) form.Close(tables::sys_dlinks);
    // Pointers obtained from links() or system_links() during the walk are invalid from here on.
    links_.reset();
    system_links_.reset();
    return out;
}

}  // namespace numora
