// SPDX-License-Identifier: GPL-3.0-or-later
// The library at run time. Each function keeps its statements with their
// names resolved when it was loaded: its own variables and arguments by
// slot, everything else through the caller's scope by the hash the parser
// gave the name. The slots of every call under way lie in two arrays that
// grow with the deepest nesting seen, so that a call allocates nothing once
// the first has run; a function's expressions are parsed at its first call,
// which keeps loading a large library cheap.
#include "functions/udf_library.h"

#include <utility>

#include "functions/udf_compiled_form.h"
#include "platform/evaluator/compiled_expression.h"
#include "sheet/sheet_functions.h"

namespace numora {

namespace {

struct runtime_function {
    udf_function code;
    std::vector<name_ref> locals;  // names into code.locals
    // Local name -> slot by hash, open addressing; -1 free.
    std::vector<int32_t> table;
    // The parsed parts of each statement, made at the first call.
    std::vector<std::vector<compiled_expression>> forms;
    bool parsed = false;
    std::size_t frame_size = 0;  // slots and conditions

    int32_t find_local(const name_ref& n) const {
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = n.hash & mask;; i = (i + 1) & mask) {
            const int32_t s = table[i];
            if (s < 0) return -1;
            const name_ref& l = locals[static_cast<std::size_t>(s)];
            if (l.hash == n.hash && l.name == n.name) return s;
        }
    }

    void parse() {
        const function_table& functions = expression_functions();
        forms.resize(code.statements.size());
        for (std::size_t i = 0; i < code.statements.size(); ++i) {
            const udf_statement& s = code.statements[i];
            forms[i].reserve(s.parts.size());
            for (const udf_part& p : s.parts)
                forms[i].emplace_back(std::string_view(s.expression).substr(p.offset, p.length),
                                      p.assignment ? compiled_expression::mode::assignment
                                                   : compiled_expression::mode::expression,
                                      functions);
        }
        parsed = true;
    }
};

std::unique_ptr<runtime_function> make_runtime(udf_function code) {
    auto f = std::make_unique<runtime_function>();
    f->code = std::move(code);
    f->locals.reserve(f->code.locals.size());
    for (const std::string& l : f->code.locals) f->locals.push_back(name_ref::of(l));
    std::size_t size = 16;
    while (size < 2 * f->locals.size()) size *= 2;
    f->table.assign(size, -1);
    for (std::size_t s = 0; s < f->locals.size(); ++s) {
        std::size_t i = f->locals[s].hash & (size - 1);
        while (f->table[i] >= 0) i = (i + 1) & (size - 1);
        f->table[i] = static_cast<int32_t>(s);
    }
    f->frame_size = f->locals.size() + f->code.conditions;
    return f;
}

// The fields of the calling line, with the values a chain of the body gave
// itself through VALUEn = ...
class chain_fields final : public line_fields {
public:
    explicit chain_fields(const line_fields* caller) : caller_(caller) {}
    void set(int column, double v) {
        values_[column - 1] = v;
        set_ |= 1u << (column - 1);
    }
    value field(line_field f) const override {
        const int k = static_cast<int>(f);
        if (k >= 0 && k < 5 && (set_ & (1u << k))) return value::of_number(values_[k]);
        if (caller_) return caller_->field(f);
        return k >= 0 && k <= 5 ? value::of_number(0) : value::of_text({});
    }

private:
    const line_fields* caller_;
    double values_[5] = {};
    unsigned set_ = 0;
};

}  // namespace

struct udf_library::impl {
    std::vector<std::unique_ptr<runtime_function>> functions;
    std::vector<int32_t> by_name;  // open addressing by name_hash; -1 free
    std::vector<uint64_t> hashes;

    // The slots of the calls under way.
    std::vector<value> values;
    std::vector<uint8_t> flags;  // a slot that holds the body's own value; a condition's value
    std::size_t top = 0;
    int depth = 0;
    long work = 0;
    variable_scope* root = nullptr;  // the calling sheet's variables

    // has() and call() come in pairs for one call site: the function found
    // by the first serves the second.
    mutable runtime_function* last_found = nullptr;

    void clear() {
        functions.clear();
        by_name.clear();
        hashes.clear();
        last_found = nullptr;
    }

    void install(udf_program program) {
        clear();
        functions.reserve(program.functions.size());
        std::size_t size = 16;
        while (size < 2 * program.functions.size()) size *= 2;
        by_name.assign(size, -1);
        for (udf_function& f : program.functions) {
            const uint64_t h = name_hash(f.name);
            std::size_t i = h & (size - 1);
            while (by_name[i] >= 0) i = (i + 1) & (size - 1);
            by_name[i] = static_cast<int32_t>(functions.size());
            hashes.push_back(h);
            functions.push_back(make_runtime(std::move(f)));
        }
    }

    runtime_function* find(std::string_view name) const {
        if (last_found && name == last_found->code.name) return last_found;
        if (by_name.empty()) return nullptr;
        const uint64_t h = name_hash(name);
        const std::size_t mask = by_name.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const int32_t f = by_name[i];
            if (f < 0) return nullptr;
            const auto k = static_cast<std::size_t>(f);
            if (hashes[k] == h && functions[k]->code.name == name) {
                last_found = functions[k].get();
                return last_found;
            }
        }
    }

    bool call(runtime_function& fn, std::span<const value> args, eval_context& ctx, value& out,
              eval_error& err);

private:
    class frame;
    bool run(runtime_function& fn, std::size_t base, eval_context& ctx, value& out,
             eval_error& err);
    bool chain(runtime_function& fn, std::size_t i, eval_context& ctx, value& out, eval_error& err);
    void set_variable(runtime_function& fn, std::size_t base, int32_t slot, value& v);
    bool fail_in(const runtime_function& fn, const udf_statement& s, eval_error& err);
};

// The variables a body sees while it runs: its own slots, then the caller's.
class udf_library::impl::frame final : public variable_scope {
public:
    frame(impl& lib, const runtime_function& fn, std::size_t base)
        : lib_(lib), fn_(fn), base_(base) {}

    bool lookup(const name_ref& n, value& out) const override {
        const int32_t s = fn_.find_local(n);
        if (s >= 0 && lib_.flags[base_ + static_cast<std::size_t>(s)]) {
            out = lib_.values[base_ + static_cast<std::size_t>(s)];
            return true;
        }
        if (lib_.root && lib_.root->lookup(n, out)) return true;
        // A stored IF line often holds YES, which its sheet wrote there:
        // it holds also where the caller has no YES of its own.
        if (n.hash == yes_.hash && n.name == yes_.name) {
            out = value::of_logical(true);
            return true;
        }
        if (n.hash == no_.hash && n.name == no_.name) {
            out = value::of_logical(false);
            return true;
        }
        return false;
    }
    bool assign(const name_ref& n, const value& v) override {
        const int32_t s = fn_.find_local(n);
        if (s >= 0 && lib_.flags[base_ + static_cast<std::size_t>(s)]) {
            lib_.values[base_ + static_cast<std::size_t>(s)] = v;
            return true;
        }
        return lib_.root && lib_.root->assign(n, v);
    }

private:
    static inline const name_ref yes_ = name_ref::of("YES");
    static inline const name_ref no_ = name_ref::of("NO");
    impl& lib_;
    const runtime_function& fn_;
    std::size_t base_;
};

bool udf_library::impl::call(runtime_function& fn, std::span<const value> args, eval_context& ctx,
                             value& out, eval_error& err) {
    if (args.size() > static_cast<std::size_t>(max_call_arguments)) {
        err = errors::too_many_arguments(fn.code.name, max_call_arguments,
                                         static_cast<int>(args.size()));
        return false;
    }
    const bool outermost = depth == 0;
    if (outermost) {
        work = 0;
        root = ctx.scope;
    }
    if (!fn.parsed) fn.parse();
    const std::size_t base = top;
    const std::size_t need = base + fn.frame_size;
    if (values.size() < need) {
        values.resize(need);
        flags.resize(need);
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(max_call_arguments); ++k) {
        if (k < args.size() && !args[k].is_empty())
            values[base + k] = args[k];
        else
            values[base + k] = value::of_number(0);
        flags[base + k] = 1;
    }
    for (std::size_t k = max_call_arguments; k < fn.frame_size; ++k) flags[base + k] = 0;
    top = need;
    ++depth;

    frame own(*this, fn, base);
    variable_scope* const caller_scope = ctx.scope;
    ctx.scope = &own;
    bool ok = ++work <= max_function_work;
    if (!ok)
        err = errors::too_much_work();
    else
        ok = run(fn, base, ctx, out, err);
    ctx.scope = caller_scope;

    --depth;
    top = base;
    if (outermost) {
        root = nullptr;
        // These come from deep down and are passed up unchanged: the call
        // from the sheet names the function they stopped.
        if (!ok && (err.code == eval_errc::call_depth || err.code == eval_errc::too_much_work))
            err = errors::function_failed(fn.code.name, err);
    }
    return ok;
}

// An error of a line names the function, the line's position in its sheet
// and the line. An error that already names a function (a function it
// called), or that stops every level (too deep, too much work), goes up as
// it is.
bool udf_library::impl::fail_in(const runtime_function& fn, const udf_statement& s,
                                eval_error& err) {
    if (err.code == eval_errc::function_failed || err.code == eval_errc::call_depth ||
        err.code == eval_errc::too_much_work)
        return false;
    const std::string_view variable =
        s.slot >= 0 ? std::string_view(fn.code.locals[static_cast<std::size_t>(s.slot)])
                    : std::string_view();
    eval_error inner{err.code, "line " + std::to_string(s.position) + " (" + s.text(variable) +
                                   ") - " + err.message};
    err = errors::function_failed(fn.code.name, inner);
    return false;
}

bool udf_library::impl::run(runtime_function& fn, std::size_t base, eval_context& ctx, value& out,
                            eval_error& err) {
    const std::vector<udf_statement>& statements = fn.code.statements;
    const std::size_t n = statements.size();
    const std::size_t conditions = base + fn.locals.size();
    std::size_t i = 0;
    while (i < n) {
        if (++work > max_function_work) {
            err = errors::too_much_work();
            return false;
        }
        const udf_statement& s = statements[i];
        switch (s.what) {
            case udf_statement::kind::assign: {
                value v;
                if (!chain(fn, i, ctx, v, err)) return fail_in(fn, s, err);
                set_variable(fn, base, s.slot, v);
                ++i;
                break;
            }
            case udf_statement::kind::return_line:
                if (!chain(fn, i, ctx, out, err)) return fail_in(fn, s, err);
                return true;
            case udf_statement::kind::if_line: {
                bool condition = false;
                if (!s.parts.empty()) {
                    value v;
                    if (!evaluate(fn.forms[i][0], ctx, v, err)) return fail_in(fn, s, err);
                    if (!v.is_logical()) {
                        err = errors::condition_not_logical(kind_name(v.kind));
                        return fail_in(fn, s, err);
                    }
                    condition = v.logical;
                }
                flags[conditions + static_cast<std::size_t>(s.condition)] = condition ? 1 : 0;
                i = condition ? i + 1 : static_cast<std::size_t>(s.target);
                break;
            }
            case udf_statement::kind::else_line:
                if (s.condition < 0) {
                    err = errors::syntax_message("ELSE without IF");
                    return fail_in(fn, s, err);
                }
                i = flags[conditions + static_cast<std::size_t>(s.condition)]
                        ? static_cast<std::size_t>(s.target)
                        : i + 1;
                break;
            case udf_statement::kind::endif_line:
                if (s.condition < 0) {
                    err = errors::syntax_message("ENDIF without IF");
                    return fail_in(fn, s, err);
                }
                ++i;
                break;
        }
    }
    out = value::of_logical(true);
    return true;
}

bool udf_library::impl::chain(runtime_function& fn, std::size_t i, eval_context& ctx, value& out,
                              eval_error& err) {
    const udf_statement& s = fn.code.statements[i];
    std::vector<compiled_expression>& forms = fn.forms[i];
    if (s.parts.empty()) {
        out = value::of_number(0);
        return true;
    }
    if (s.parts.size() == 1 && !s.parts[0].assignment) return evaluate(forms[0], ctx, out, err);
    const line_fields* const caller_line = ctx.line;
    chain_fields own(caller_line);
    ctx.line = &own;
    out = value::of_number(0);
    bool ok = true;
    for (std::size_t k = 0; k < s.parts.size() && ok; ++k) {
        value v;
        ok = evaluate(forms[k], ctx, v, err);
        if (!ok) break;
        if (s.parts[k].assignment) {
            const int column = forms[k].assigned_column();
            if (!v.is_number()) {
                err = errors::assignment_not_number("VALUE" + std::to_string(column),
                                                    kind_name(v.kind));
                ok = false;
                break;
            }
            own.set(column, v.number);
        } else {
            out = std::move(v);
        }
    }
    ctx.line = caller_line;
    return ok;
}

// The first assignment to a name in a call decides whose it is: the
// caller's when the caller has it, the body's own otherwise.
void udf_library::impl::set_variable(runtime_function& fn, std::size_t base, int32_t slot,
                                     value& v) {
    const std::size_t at = base + static_cast<std::size_t>(slot);
    if (flags[at]) {
        values[at] = std::move(v);
        return;
    }
    if (root && root->assign(fn.locals[static_cast<std::size_t>(slot)], v)) return;
    values[at] = std::move(v);
    flags[at] = 1;
}

// --- the object -------------------------------------------------------------------

udf_library::udf_library() : impl_(std::make_unique<impl>()) {}
udf_library::~udf_library() = default;

bool udf_library::has(std::string_view upper_name) const {
    return impl_->find(upper_name) != nullptr;
}

bool udf_library::call(std::string_view upper_name, std::span<const value> args, eval_context& ctx,
                       value& out, eval_error& err) {
    runtime_function* fn = impl_->find(upper_name);
    if (!fn) {
        err = errors::unknown_function(upper_name);
        return false;
    }
    return impl_->call(*fn, args, ctx, out, err);
}

bool udf_library::loaded() const {
    return !impl_->functions.empty();
}

std::vector<std::string> udf_library::names() const {
    std::vector<std::string> out;
    out.reserve(impl_->functions.size());
    for (const auto& f : impl_->functions) out.push_back(f->code.name);
    return out;
}

void udf_library::unload() {
    const bool was = loaded();
    impl_->clear();
    if (was) observers_.notify([](udf_library_observer& o) { o.library_changed(); });
}

void udf_library::install(udf_program program) {
    impl_->install(std::move(program));
    observers_.notify([](udf_library_observer& o) { o.library_changed(); });
}

}  // namespace numora
