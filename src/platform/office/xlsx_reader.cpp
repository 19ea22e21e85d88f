// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/office/xlsx_reader.h"

#include <expat.h>
#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace numora::office {

namespace {

// The part of the archive, whole; nothing when it is missing or damaged.
std::optional<std::string> read_part(zip_t* archive, const std::string& name) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known before reading, because it sets the buffer's length and tells when
    // the loop is done; an entry that gives no size is refused like a missing one.
    if (zip_stat(archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    // A template is small; a part that claims more is no workbook of ours.
    constexpr zip_uint64_t largest_part = 256u << 20;
    // 256u << 20 is 268435456 bytes. The limit also keeps the size within the int that parse_xml
    // hands to XML_Parse.
    if (st.size > largest_part) return std::nullopt;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen(archive, name.c_str(), 0),
                                                         &zip_fclose);
    if (!f) return std::nullopt;
    std::string data(static_cast<std::size_t>(st.size), '\0');
    zip_int64_t got = 0;
    // zip_fread may return less than was asked for, so the rest is asked for again at the offset
    // reached. Zero here means the data ended early and a negative value a read error; both drop
    // the whole part. An empty part skips the loop and comes back as an empty string, which
    // parse_xml then rejects, since XML needs a root element.
    while (static_cast<zip_uint64_t>(got) < st.size) {
        const zip_int64_t n = zip_fread(f.get(), data.data() + got, st.size - got);
        if (n <= 0) return std::nullopt;
        got += n;
    }
    return data;
}

// An element's name without its namespace prefix ("x:c" is "c").
std::string_view local_name(const char* name) {
    std::string_view n(name);
    const auto colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Expat passes attributes as name, value, name, value and a closing null, hence the step of two.
// Prefixes are dropped here too, so "id" finds r:id, yet case counts: "id" does not find "Id". The
// first match wins, and null tells a missing attribute from an empty one.
const char* attribute(const char** attrs, std::string_view name) {
    for (int i = 0; attrs[i]; i += 2)
        if (local_name(attrs[i]) == name) return attrs[i + 1];
    return nullptr;
}

// A SAX pass over one XML part: start and end of each element, and the
// characters between.
struct xml_handlers {
    std::function<void(std::string_view, const char**)> start;
    std::function<void(std::string_view)> end;
    std::function<void(std::string_view)> text;
};

// Runs the handlers over the whole text in one call; a handler left empty is skipped. They have
// already run for everything before an error, so a caller must throw away what it gathered when
// this returns false, as the callers below do. Expat may deliver one stretch of characters in
// several calls of text, which is why the text handlers append.
bool parse_xml(const std::string& xml, xml_handlers& h) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        &XML_ParserFree);
    if (!parser) return false;
    XML_SetUserData(parser.get(), &h);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const char* name, const char** attrs) {
            auto* handlers = static_cast<xml_handlers*>(data);
            if (handlers->start) handlers->start(local_name(name), attrs);
        },
        [](void* data, const char* name) {
            auto* handlers = static_cast<xml_handlers*>(data);
            if (handlers->end) handlers->end(local_name(name));
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const char* s, int len) {
        auto* handlers = static_cast<xml_handlers*>(data);
        if (handlers->text) handlers->text(std::string_view(s, static_cast<std::size_t>(len)));
    });
    return XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) ==
           XML_STATUS_OK;
}

// Reads the number at the start and ignores what follows it; a null pointer or a text without a
// leading number gives the fallback.
double number_of(const char* s, double otherwise = 0) {
    if (!s) return otherwise;
    char* end = nullptr;
    const double d = std::strtod(s, &end);
    return end == s ? otherwise : d;
}

// Goes through a double, so "3.0" is 3 and "2.9" is cut to 2. Where a caller casts the result to
// size_t for an index, a negative number becomes a huge one and fails the bounds check.
int whole_of(const char* s, int otherwise = 0) {
    return static_cast<int>(number_of(s, otherwise));
}

// A flag element such as <b/> or <b val="0"/>.
bool flag_of(const char** attrs) {
    const char* v = attribute(attrs, "val");
    return !v || (std::string_view(v) != "0" && std::string_view(v) != "false");
}

// Only an explicit rgb value is used; a colour given by theme or index has no rgb and becomes
// automatic_color. "FFFF0000" loses its first two digits and gives 0xFF0000; a length other than 8
// or 6 is automatic too.
uint32_t color_of(const char** attrs) {
    const char* rgb = attribute(attrs, "rgb");
    if (!rgb) return automatic_color;
    std::string_view s(rgb);
    if (s.size() == 8) s.remove_prefix(2);  // the alpha
    if (s.size() != 6) return automatic_color;
    return static_cast<uint32_t>(std::strtoul(std::string(s).c_str(), nullptr, 16));
}

// Folds the file's line styles into the weights kept here: double counts as thick, and a style not
// named below, such as hair or dashed, counts as thin.
border_weight weight_of(const char* style) {
    if (!style) return border_weight::none;
    const std::string_view s(style);
    if (s == "none") return border_weight::none;
    if (s == "medium" || s == "mediumDashed" || s == "mediumDashDot" || s == "mediumDashDotDot")
        return border_weight::medium;
    if (s == "thick" || s == "double") return border_weight::thick;
    return border_weight::thin;
}

// The number formats a workbook may use by number without declaring them.
std::string builtin_number_format(int id) {
    // read_styles asks here only when the file declares no format of that number. A number not
    // listed, 0 among them, gives an empty string.
    switch (id) {
        case 1:
            return "0";
        case 2:
            return "0.00";
        case 3:
            return "#,##0";
        case 4:
            return "#,##0.00";
        case 9:
            return "0%";
        case 10:
            return "0.00%";
        case 11:
            return "0.00E+00";
        case 14:
            return "mm-dd-yy";
        case 15:
            return "d-mmm-yy";
        case 20:
            return "h:mm";
        case 22:
            return "m/d/yy h:mm";
        case 49:
            return "@";
        default:
            return {};
    }
}

struct font_entry {
    std::string name;
    double size = 0;
    bool bold = false, italic = false, underline = false;
    uint32_t color = automatic_color;
};
struct border_entry {
    border_weight left{}, right{}, top{}, bottom{};
};

// Turns the style tables into one complete cell_style per xf, in file order, because a cell names
// its style by the position in cellXfs. The xf entries refer to fonts, fills and borders by
// position, so those lists have to stand before cellXfs in the part, and each vector must get one
// entry per element, even an empty one. A damaged part gives no styles at all.
std::vector<cell_style> read_styles(const std::string& xml) {
    std::map<int, std::string> formats;
    std::vector<font_entry> fonts;
    std::vector<uint32_t> fills;
    std::vector<border_entry> borders;
    std::vector<cell_style> styles;
    std::string section;  // fonts, fills, borders, cellXfs
    std::string border_side;
    bool in_pattern = false;

    xml_handlers h;
    h.start = [&](std::string_view name, const char** attrs) {
        // Entries count only while their own list is open. The fonts and fills inside dxfs and the
        // xf entries of cellStyleXfs match no branch below, so they do not shift the positions
        // that are referred to.
        if (name == "fonts" || name == "fills" || name == "borders" || name == "cellXfs" ||
            name == "cellStyleXfs" || name == "dxfs") {
            section = name;
        } else if (name == "numFmt") {
            if (const char* code = attribute(attrs, "formatCode"))
                formats[whole_of(attribute(attrs, "numFmtId"))] = code;
        } else if (section == "fonts") {
            if (name == "font") fonts.emplace_back();
            if (fonts.empty()) return;
            font_entry& f = fonts.back();
            if (name == "b") f.bold = flag_of(attrs);
            if (name == "i") f.italic = flag_of(attrs);
            if (name == "u")
                f.underline =
                    !attribute(attrs, "val") || std::string_view(attribute(attrs, "val")) != "none";
            if (name == "sz") f.size = number_of(attribute(attrs, "val"));
            if (name == "color") f.color = color_of(attrs);
            if (name == "name") f.name = attribute(attrs, "val") ? attribute(attrs, "val") : "";
        } else if (section == "fills") {
            // Each fill takes its place in the list at once, so a gradient or an empty pattern
            // keeps the later positions right and stays automatic.
            if (name == "fill") fills.push_back(automatic_color);
            if (name == "patternFill") {
                const char* type = attribute(attrs, "patternType");
                in_pattern = type && std::string_view(type) == "solid";
            }
            // In a solid pattern the foreground colour is the one that fills the cell; bgColor is
            // ignored.
            if (name == "fgColor" && in_pattern && !fills.empty()) fills.back() = color_of(attrs);
        } else if (section == "borders") {
            if (name == "border") borders.emplace_back();
            if (borders.empty()) return;
            if (name == "left" || name == "right" || name == "top" || name == "bottom" ||
                name == "start" || name == "end") {
                border_side = name;
                const border_weight w = weight_of(attribute(attrs, "style"));
                border_entry& b = borders.back();
                if (name == "left" || name == "start") b.left = w;
                if (name == "right" || name == "end") b.right = w;
                if (name == "top") b.top = w;
                if (name == "bottom") b.bottom = w;
            }
        } else if (section == "cellXfs") {
            if (name == "xf") {
                cell_style s;
                // A missing fontId reads as 0, the first font. A position past the list leaves the
                // defaults of cell_style. The fill and the border are looked up in the same way.
                const auto font = static_cast<std::size_t>(whole_of(attribute(attrs, "fontId")));
                if (font < fonts.size()) {
                    const font_entry& f = fonts[font];
                    s.font_name = f.name;
                    s.font_size = f.size;
                    s.bold = f.bold;
                    s.italic = f.italic;
                    s.underline = f.underline;
                    s.font_color = f.color;
                }
                const auto fill = static_cast<std::size_t>(whole_of(attribute(attrs, "fillId")));
                if (fill < fills.size()) s.fill_color = fills[fill];
                const auto border =
                    static_cast<std::size_t>(whole_of(attribute(attrs, "borderId")));
                if (border < borders.size()) {
                    s.left = borders[border].left;
                    s.right = borders[border].right;
                    s.top = borders[border].top;
                    s.bottom = borders[border].bottom;
                }
                const int format = whole_of(attribute(attrs, "numFmtId"));
                // A format the file declares goes before the built-in one of the same number.
                const auto declared = formats.find(format);
                s.number_format =
                    declared != formats.end() ? declared->second : builtin_number_format(format);
                styles.push_back(std::move(s));
            } else if (name == "alignment" && !styles.empty()) {
                // The alignment element is a child of xf, so it belongs to the style pushed last.
                // Values other than left, center and right, such as justify, become general.
                if (const char* align = attribute(attrs, "horizontal")) {
                    const std::string_view a(align);
                    styles.back().alignment = a == "left"     ? horizontal_alignment::left
                                              : a == "center" ? horizontal_alignment::center
                                              : a == "right"  ? horizontal_alignment::right
                                                              : horizontal_alignment::general;
                }
                const char* wrap = attribute(attrs, "wrapText");
                styles.back().wrap =
                    wrap && (std::string_view(wrap) == "1" || std::string_view(wrap) == "true");
            }
        }
    };
    h.end = [&](std::string_view name) {
        if (name == section) section.clear();
        if (name == "patternFill") in_pattern = false;
    };
    if (!parse_xml(xml, h)) return {};
    return styles;
}

// Cells name these texts by position, so every si adds an entry, even one without text. The t
// elements of a text in several runs are joined: "Net " and "sum" give "Net sum".
std::vector<std::string> read_shared_strings(const std::string& xml) {
    std::vector<std::string> strings;
    bool in_text = false;
    int phonetic = 0;  // the reading aids of East Asian texts are not the text
    xml_handlers h;
    h.start = [&](std::string_view name, const char**) {
        if (name == "si") strings.emplace_back();
        if (name == "rPh") ++phonetic;
        if (name == "t") in_text = phonetic == 0;
    };
    h.end = [&](std::string_view name) {
        if (name == "t") in_text = false;
        if (name == "rPh") --phonetic;
    };
    h.text = [&](std::string_view s) {
        if (in_text && !strings.empty()) strings.back().append(s);
    };
    if (!parse_xml(xml, h)) return {};
    return strings;
}

// The part path of the active worksheet: workbook.xml names the sheets and
// the active tab, its relationships the parts.
struct sheet_part {
    std::string path;
    std::string name;
};

// Goes from the active tab to the relationship id of its sheet and from that to the part's path.
// An empty path tells the caller that some step failed. workbook.xml must be parsed first, because
// the handler for the relationships compares against the id found there.
sheet_part active_sheet_part(zip_t* archive) {
    const auto workbook = read_part(archive, "xl/workbook.xml");
    const auto rels = read_part(archive, "xl/_rels/workbook.xml.rels");
    if (!workbook || !rels) return {};
    int active = 0;
    std::vector<std::string> sheet_ids, names;
    xml_handlers wb;
    wb.start = [&](std::string_view name, const char** attrs) {
        if (name == "workbookView") active = whole_of(attribute(attrs, "activeTab"));
        if (name == "sheet") {
            const char* id = attribute(attrs, "id");
            sheet_ids.emplace_back(id ? id : "");
            const char* name = attribute(attrs, "name");
            names.emplace_back(name ? name : "");
        }
    };
    if (!parse_xml(*workbook, wb) || sheet_ids.empty()) return {};
    // An active tab outside the list falls back to the first sheet; the list is not empty here, so
    // the index is valid from now on.
    if (active < 0 || static_cast<std::size_t>(active) >= sheet_ids.size()) active = 0;
    std::string target;
    xml_handlers r;
    r.start = [&](std::string_view name, const char** attrs) {
        const char* id = attribute(attrs, "Id");
        const char* to = attribute(attrs, "Target");
        if (name == "Relationship" && id && to && sheet_ids[static_cast<std::size_t>(active)] == id)
            target = to;
    };
    if (!parse_xml(*rels, r) || target.empty()) return {};
    const std::string& name = names[static_cast<std::size_t>(active)];
    // A target with a leading slash counts from the root of the archive, whose entry names have no
    // such slash; others count from xl/. "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml"
    // both give "xl/worksheets/sheet1.xml".
    if (target.front() == '/') return {target.substr(1), name};
    return {"xl/" + target, name};
}

}  // namespace

// Either sheet or problem is set on return, never both. The archive is released on every path by
// zip_discard, which writes nothing back.
xlsx_read_result read_xlsx(const std::filesystem::path& file) {
    xlsx_read_result result;
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(file.c_str(), ZIP_RDONLY, &error), &zip_discard);
    if (!archive) {
        result.problem = "The file " + file.string() + " is no workbook that can be read.";
        return result;
    }
    const sheet_part part = active_sheet_part(archive.get());
    const auto sheet_xml = part.path.empty() ? std::nullopt : read_part(archive.get(), part.path);
    if (!sheet_xml) {
        result.problem = "The workbook " + file.string() + " has no worksheet that can be read.";
        return result;
    }
    std::vector<std::string> strings;
    // Texts and styles have to be there before the sheet is parsed, since its cells hold only
    // positions in them. Both parts may be missing: the cells then get the default look, and one
    // that refers to a shared text gets an empty text.
    if (const auto shared = read_part(archive.get(), "xl/sharedStrings.xml"))
        strings = read_shared_strings(*shared);
    std::vector<cell_style> styles;
    if (const auto xml = read_part(archive.get(), "xl/styles.xml")) styles = read_styles(*xml);

    styled_sheet sheet;
    sheet.name = part.name;
    int row = -1, column = -1;
    std::string type;
    std::string content;  // of <v>, <f> or the <t> of an inline string
    std::string formula;
    bool collecting = false;
    bool fit_to_page = false;
    styled_cell current;
    xml_handlers h;
    h.start = [&](std::string_view name, const char** attrs) {
        if (name == "row") {
            row = whole_of(attribute(attrs, "r")) - 1;
            const char* custom = attribute(attrs, "customHeight");
            if (custom && std::string_view(custom) != "0" && std::string_view(custom) != "false")
                sheet.row_heights[row] = number_of(attribute(attrs, "ht"));
        } else if (name == "c") {
            current = styled_cell{};
            formula.clear();
            const char* ref = attribute(attrs, "r");
            // A cell without a reference follows the one before it in the row. One with a
            // reference that cannot be parsed gets row -1, which keeps it out of the sheet when
            // the element ends.
            int r = row, c = column + 1;
            if (ref && !parse_cell_address(ref, r, c)) r = -1;
            row = r;
            column = c;
            const char* t = attribute(attrs, "t");
            type = t ? t : "";
            const auto s = static_cast<std::size_t>(whole_of(attribute(attrs, "s")));
            if (s < styles.size()) current.style = styles[s];
        } else if (name == "v" || name == "f" || name == "t") {
            content.clear();
            collecting = true;
        } else if (name == "col") {
            // min and max count from 1 and include both ends, while column_widths counts from 0.
            // The loop stops at 702, which is column ZZ (26 + 26 * 26).
            const int first = whole_of(attribute(attrs, "min"));
            const int last = whole_of(attribute(attrs, "max"));
            // The file's width holds the cell's padding (5 pixels, a digit
            // being 7); the sheet's is the characters shown, as written.
            const double stored = number_of(attribute(attrs, "width"));
            // A stored 9.140625 is 63.984375 pixels; less 5 and divided by 7 that is 8.43
            // characters. A width of 5 pixels or less is taken as it stands, because the
            // subtraction would leave nothing.
            const double width =
                stored * 7 > 5 ? std::round((stored * 7 - 5) / 7 * 100) / 100 : stored;
            // A range to the last column sets the default, which we keep.
            for (int c = first; c <= last && c <= 702; ++c)
                if (width > 0) sheet.column_widths[c - 1] = width;
        } else if (name == "pageSetUpPr") {
            const char* fit = attribute(attrs, "fitToPage");
            // pageSetUpPr comes before pageSetup in a worksheet, so the flag is known when the
            // page setup is read.
            fit_to_page = fit && (std::string_view(fit) == "1" || std::string_view(fit) == "true");
        } else if (name == "pageSetup") {
            const char* orientation = attribute(attrs, "orientation");
            sheet.landscape = orientation && std::string_view(orientation) == "landscape";
            // Fitting is to the width only when the height is left free.
            const char* width = attribute(attrs, "fitToWidth");
            const char* height = attribute(attrs, "fitToHeight");
            // A missing fitToWidth counts as 1. A missing fitToHeight also means one page by the
            // format's default, so it has to be present and 0.
            sheet.fit_to_page_width =
                fit_to_page && (!width || whole_of(width) == 1) && height && whole_of(height) == 0;
        } else if (name == "mergeCell") {
            const char* ref = attribute(attrs, "ref");
            const std::string_view range = ref ? ref : "";
            const auto colon = range.find(':');
            cell_range m;
            if (colon != std::string_view::npos &&
                parse_cell_address(range.substr(0, colon), m.first_row, m.first_column) &&
                parse_cell_address(range.substr(colon + 1), m.last_row, m.last_column))
                sheet.merged.push_back(m);
        }
    };
    h.text = [&](std::string_view s) {
        if (collecting) content.append(s);
    };
    h.end = [&](std::string_view name) {
        // The formula is set aside, because the v that follows reuses content for the last value.
        if (name == "f") {
            formula = content;
            collecting = false;
        } else if (name == "v" || name == "t") {
            collecting = false;
            if (type == "s") {
                // A content that is no number reads as -1, which as size_t lies past the list and
                // gives an empty text.
                const auto i = static_cast<std::size_t>(whole_of(content.c_str(), -1));
                current.set_text(i < strings.size() ? strings[i] : std::string());
            } else if (type == "inlineStr" || type == "str" || type == "e") {
                current.set_text(content);
            } else if (type == "b") {
                current.set_logical(content == "1" || content == "true");
            } else {
                current.set_number(number_of(content.c_str()));
            }
        } else if (name == "c") {
            if (!formula.empty()) {
                // Applied at the end of the cell, so that setting the value cannot overwrite the
                // kind and text of a formula.
                current.kind = styled_kind::formula;
                current.text = formula;
            }
            // A cell without a value is stored too, since it may carry borders or a fill.
            if (row >= 0 && column >= 0) sheet.at(row, column) = current;
        } else if (name == "row") {
            column = -1;
        }
    };
    if (!parse_xml(*sheet_xml, h)) {
        result.problem = "The worksheet of " + file.string() + " is damaged.";
        return result;
    }
    result.sheet = std::move(sheet);
    return result;
}

}  // namespace numora::office
