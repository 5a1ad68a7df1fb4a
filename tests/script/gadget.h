/*
 * Gives the binding tests a C++ class whose script calls leave a readable trace. Methods without a
 * result write their name and arguments into the object's own list; those that return a value
 * record nothing and answer from fields, constants or the object itself. BindGadgetMethods
 * registers the same Gadget members for both Gadget and FancyGadget, so the second class also
 * covers base conversion and virtual dispatch. GadgetScript empties the shared Made list, then
 * registers each class before its methods; from there script constructors go through MakeOwned,
 * which adds each new object to Made.
 */
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "probe.h"
#include "script/classregister.h"
#include "support/luasession.h"

// Log lines one to a line, for failure messages.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    // Each line ends in a newline, so an empty list gives an empty string.
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// An engine class with one member per argument shape and result kind that the
// bindings use; every call is written down as text.
struct Gadget {
    // Copying is deleted below, so each Gadget, including the one inside a FancyGadget, passes
    // through here and alive stays in step with the destructor.
    Gadget() { ++alive; }
    Gadget(const Gadget&) = delete;
    Gadget& operator=(const Gadget&) = delete;
    virtual ~Gadget() { --alive; }

    void Note(const std::string& call) { calls.push_back(call); }
    // Takes the number as a double, so an unsigned char prints as "255" and not as a character.
    // Ten significant digits just hold the largest 32-bit unsigned value, 4294967295; a float
    // shows its rounding, as 0.1f gives "0.1000000015".
    static std::string N(double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.10g", v);
        return text;
    }

    void Set(int v) { Note("Set " + N(v)); }
    void Reset() { Note("Reset"); }
    void Clip(int a, int b, int c, int d) { Note("Clip " + N(a) + " " + N(b) + " " + N(c) + " " + N(d)); }
    void Frame(int a, int b) { Note("Frame " + N(a) + " " + N(b)); }
    void Mixed(float f, bool b, const std::string& s, unsigned char c, unsigned int u, double d) {
        Note("Mixed " + N(f) + " " + (b ? "true" : "false") + " " + s + " " + N(c) + " " + N(u) + " " + N(d));
    }
    void Shapes(GenericRect<float> r, GenericPoint<float> p, GenericPoint<int> q) {
        Note("Shapes " + N(r.x) + " " + N(r.y) + " " + N(r.w) + " " + N(r.h) + " " + N(p.x) + " " + N(p.y) + " " +
             N(q.x) + " " + N(q.y));
    }
    void Take(Probe p) { Note("Take " + N(p.i) + " " + p.s); }
    // Null is a valid argument with a text of its own; otherwise the label tells which object
    // arrived.
    void Link(Gadget* other) { Note(other == nullptr ? "Link null" : "Link " + other->label); }
    void Tint(SDL_Color c) { Note("Tint " + N(c.r) + " " + N(c.g) + " " + N(c.b) + " " + N(c.a)); }
    virtual void Kill() { Note("Kill Gadget"); }

    bool IsOn() const { return on; }
    int Count() const { return count; }
    unsigned int Big() const { return big; }
    unsigned char Byte() const { return byte; }
    float Half() const { return 0.5f; }
    unsigned long Address() const { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)); }
    std::string Name() const { return label; }
    const std::string& Label() const noexcept { return label; }
    GenericRect<float> Box() const { return {1, 2, 3, 4}; }
    GenericPoint<float> Centre() const { return {1.5f, -2.5f}; }
    GenericPoint<int> Grid() const { return {3, 4}; }
    SDL_RendererFlip Flip() const { return SDL_FLIP_HORIZONTAL; }
    Gadget* Me() { return this; }
    // Skips null entries, returns the first child with that label, and gives null when none
    // matches.
    Gadget* Child(const std::string& id) {
        for (Gadget* child : children)
            if (child != nullptr && child->label == id) return child;
        return nullptr;
    }
    std::vector<Gadget*> Children() const { return children; }
    virtual int Kind() const { return 1; }
    bool Has(int v) const { return v == count; }

    std::vector<std::string> calls;
    std::string label = "gadget";
    bool on = true;
    int count = -7;
    // Does not fit a 32-bit signed int, so a trip through int would show as another number.
    unsigned int big = 0xFFFFFFFFu;
    unsigned char byte = 255;
    std::vector<Gadget*> children;
    // One total for the whole process, not reset by GadgetScript.
    inline static int alive = 0;
};

// A Gadget whose Gadget part does not start at the object's address.
struct FancyGadget : Padding, Gadget {
    void Kill() override { Note("Kill Fancy"); }
    int Kind() const override { return 2; }
};

template <>
struct ScriptBase<FancyGadget> {
    using type = Gadget;
};
// Reads Gadget* arguments, such as Link's, through PointerGetter. A specialisation has to be
// declared before its first use would instantiate the general template, so keep it above the
// bindings.
template <>
struct GenericLuaGetter<Gadget*> : PointerGetter<Gadget> {};

// The objects the script constructors made, in order; owned by the script side.
inline std::vector<Gadget*>& Made() {
    // A static local of an inline function is one object for the whole program, so test sources
    // that include this header share the list.
    static std::vector<Gadget*> made;
    return made;
}

// Own gets the G pointer, while Made stores the Gadget part, so for a FancyGadget the two
// addresses differ. Nothing here removes an entry when its object is deleted, so make sure the
// object is alive before following one.
template <class G>
G* MakeOwned(lua_State*) {
    auto* gadget = new G();
    LuaReferenceCounter<G>::Get().Own(gadget);
    Made().push_back(gadget);
    return gadget;
}

// Binds the Gadget members to the script class `name` of class G.
template <class G>
void BindGadgetMethods(lua_State* L, const std::string& name) {
    using R = ClassRegister<G>;
    R::RegisterClassMethod(L, name, "Set", &Gadget::Set);
    R::RegisterClassMethod(L, name, "Reset", &Gadget::Reset);
    R::RegisterClassMethod(L, name, "Clip", &Gadget::Clip);
    R::RegisterClassMethod(L, name, "Frame", &Gadget::Frame);
    R::RegisterClassMethod(L, name, "Mixed", &Gadget::Mixed);
    R::RegisterClassMethod(L, name, "Shapes", &Gadget::Shapes);
    R::RegisterClassMethod(L, name, "Take", &Gadget::Take);
    R::RegisterClassMethod(L, name, "Link", &Gadget::Link);
    R::RegisterClassMethod(L, name, "Tint", &Gadget::Tint);
    // A pointer to a virtual member still dispatches on the object: Kill on a FancyGadget records
    // "Kill Fancy", and Kind answers 2.
    R::RegisterClassMethod(L, name, "Kill", &Gadget::Kill);
    R::RegisterClassMethod(L, name, "IsOn", &Gadget::IsOn);
    R::RegisterClassMethod(L, name, "Count", &Gadget::Count);
    R::RegisterClassMethod(L, name, "Big", &Gadget::Big);
    R::RegisterClassMethod(L, name, "Byte", &Gadget::Byte);
    R::RegisterClassMethod(L, name, "Half", &Gadget::Half);
    R::RegisterClassMethod(L, name, "Address", &Gadget::Address);
    R::RegisterClassMethod(L, name, "Name", &Gadget::Name);
    R::RegisterClassMethod(L, name, "Label", &Gadget::Label);
    R::RegisterClassMethod(L, name, "Box", &Gadget::Box);
    R::RegisterClassMethod(L, name, "Centre", &Gadget::Centre);
    R::RegisterClassMethod(L, name, "Grid", &Gadget::Grid);
    R::RegisterClassMethod(L, name, "Flip", &Gadget::Flip);
    R::RegisterClassMethod(L, name, "Me", &Gadget::Me);
    R::RegisterClassMethod(L, name, "Child", &Gadget::Child);
    R::RegisterClassMethod(L, name, "Children", &Gadget::Children);
    R::RegisterClassMethod(L, name, "Kind", &Gadget::Kind);
    R::RegisterClassMethod(L, name, "Has", &Gadget::Has);
}

// A script state with the classes "Gadget" and "Fancy" (a FancyGadget) and their
// methods, constructed by script calls into owned objects.
struct GadgetScript : testkit::LuaSession {
    GadgetScript() {
        // The list outlives a test, so entries of an earlier one are dropped; clearing deletes no
        // objects.
        Made().clear();
        ClassRegister<Gadget>::RegisterClassOutside(L(), "Gadget", &MakeOwned<Gadget>, nullptr);
        BindGadgetMethods<Gadget>(L(), "Gadget");
        ClassRegister<FancyGadget>::RegisterClassOutside(L(), "Fancy", &MakeOwned<FancyGadget>, nullptr);
        BindGadgetMethods<FancyGadget>(L(), "Fancy");
        // Drops anything logged during registration, so a test sees just its own lines.
        log.Clear();
    }
};
