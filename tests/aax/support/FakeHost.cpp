/*
 * Simulates a COM-style host for the module tests. An Object owns Faces whose first member points
 * at an Interface table, so the module calls through a Face as through a vtable. Slots 0 to 2
 * reach the Object's reference counting and queries. Every other slot logs a Call in a
 * process-wide log and answers with the Behaviour set for that interface and position, or with the
 * shared default. A Host owns every Object it makes and exposes an unknown object whose factory
 * face builds an offered class and queries it.
 */
#include "FakeHost.h"
#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace fake
{
    // Parses a textual ID: braces and dashes are skipped, and hex digits are read in pairs that
    // must give exactly 16 bytes, otherwise invalid_argument is thrown. A digit left without a
    // partner, even one just before a dash, also throws. The first three groups are stored
    // byte-reversed and the last eight bytes keep their written order, so text starting
    // 01020304-0506-0708 yields bytes 04 03 02 01 06 05 08 07.
    Id id (const char* t)
    {
        auto hex = [] (char c) -> unsigned {
            if (c >= '0' && c <= '9') return unsigned (c - '0');
            if (c >= 'A' && c <= 'F') return unsigned (c - 'A' + 10);
            if (c >= 'a' && c <= 'f') return unsigned (c - 'a' + 10);
            throw std::invalid_argument ("bad hex digit");
        };
        std::vector<uint8_t> big;   // the 16 bytes as written
        for (const char* p = t; *p != 0; ++p)
        {
            if (*p == '-' || *p == '{' || *p == '}')
                continue;
            const unsigned high = hex (*p++);
            big.push_back (uint8_t ((high << 4) | hex (*p)));
        }
        if (big.size() != 16)
            throw std::invalid_argument ("an ID has 16 bytes");
        Id result {};
        const int order[16] = { 3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15 };
        for (int i = 0; i < 16; ++i)
            result.bytes[i] = big[size_t (order[i])];
        return result;
    }

    // The answer any logged call gets when no Behaviour matches. It is shared by all objects and
    // reset to 0 by each Host constructor.
    int64_t& defaultAnswer()
    {
        static int64_t answer = 0;
        return answer;
    }

    // A single process-wide log of every dispatched call, in call order, across all objects and
    // hosts.
    std::vector<Call>& calls()
    {
        static std::vector<Call> log;
        return log;
    }

    // A negative position matches every position of the named interface. The name must be the
    // exact version, so "services1" does not match calls made through "services3".
    std::vector<Call> callsTo (const std::string& interfaceName, int position)
    {
        std::vector<Call> found;
        for (const auto& c : calls())
            if (c.interfaceName == interfaceName && (position < 0 || c.position == position))
                found.push_back (c);
        return found;
    }

    // ---- table entries -------------------------------------------------------------------

    namespace
    {
        // Keeps each argument as a 64-bit word. Strings also keep a copy of their text, or
        // "<null>" for a null pointer, so texts indexes only the string arguments, in order.
        // Floats are widened to double and stored as its bit pattern, and integers are
        // sign-extended, so an int32 of -1 becomes all ones.
        template <typename T>
        void record (Call& call, T value)
        {
            if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
            {
                call.words.push_back (uint64_t (uintptr_t (value)));
                call.texts.push_back (value != nullptr ? std::string (value) : std::string ("<null>"));
            }
            else if constexpr (std::is_pointer_v<T>)
                call.words.push_back (uint64_t (uintptr_t (value)));
            else if constexpr (std::is_floating_point_v<T>)
            {
                const double d = double (value);
                uint64_t bits;
                std::memcpy (&bits, &d, 8);
                call.words.push_back (bits);
            }
            else
                call.words.push_back (uint64_t (int64_t (value)));
        }

        // Turns the behaviour's 64-bit answer back into the declared return type; pointer returns
        // treat the answer as an address.
        template <typename R>
        R convert (int64_t value)
        {
            if constexpr (std::is_pointer_v<R>)
                return reinterpret_cast<R> (uintptr_t (value));
            else
                return R (value);
        }

        // The body of every logging slot. The Face the module calls through arrives as the first
        // argument, and the remaining arguments are recorded in their declared types under
        // position P before the owning object dispatches the call.
        template <int P, typename R, typename... A>
        R op (Face* self, A... args)
        {
            Call call;
            call.interfaceName = self->interface->name;
            call.position = P;
            (record (call, args), ...);
            return convert<R> (self->owner->dispatch (call));
        }

        // Lifetime slots bypass the log and go straight to the owning Object, so AddRef, Release
        // and queries never appear among the logged calls.
        int32_t queryInterfaceOp (Face* self, const Id* iid, void** out) { return self->owner->queryInterface (iid, out); }
        uint32_t addRefOp (Face* self) { return self->owner->addRef(); }
        uint32_t releaseOp (Face* self) { return self->owner->release(); }

        using W = void*;   // an opaque machine word: the library's pass-through form
        // Each table has 32 slots. Entry positions must stay within 0 to 31 because makeInterface
        // indexes the table without a check; the largest position the lists use is 25.
        constexpr int maxPosition = 31;

        // Fills every slot with a catch-all that logs four opaque words and answers as int32, so
        // an operation the lists leave out is still recorded.
        template <size_t... P>
        std::vector<void*> opaqueTable (std::index_sequence<P...>)
        {
            return { reinterpret_cast<void*> (&op<int (P), int32_t, W, W, W, W>)... };
        }

        using Entries = std::vector<std::pair<int, void*>>;

        // Builds a table in three layers: the catch-all in every slot, the lifetime operations at
        // 0 to 2, then the listed entries, where a later entry at the same position wins.
        Interface makeInterface (const char* name, const char* iid, const Entries& entries)
        {
            Interface i { name, id (iid), opaqueTable (std::make_index_sequence<maxPosition + 1>()) };
            i.table[0] = reinterpret_cast<void*> (&queryInterfaceOp);
            i.table[1] = reinterpret_cast<void*> (&addRefOp);
            i.table[2] = reinterpret_cast<void*> (&releaseOp);
            for (const auto& [position, function] : entries)
                i.table[size_t (position)] = function;
            return i;
        }

        // Concatenates entry lists, which is how a later interface version inherits the earlier
        // version's operations before adding its own.
        Entries operator+ (Entries a, const Entries& b)
        {
            a.insert (a.end(), b.begin(), b.end());
            return a;
        }
    }

// OP gives a slot's position, return type and argument types. OP0 is the form with no arguments,
// and PASS records four opaque words.
#define OP(P, R, ...) { P, reinterpret_cast<void*> (&op<P, R, __VA_ARGS__>) }
#define OP0(P, R) { P, reinterpret_cast<void*> (&op<P, R>) }
#define PASS(P) OP (P, int32_t, W, W, W, W)

    // The documented tables: position, answer type and argument types. Later versions of an
    // interface extend the earlier ones, so their tables start with the earlier operations.
    const Interface& interface (const std::string& name)
    {
        using i32 = int32_t; using u32 = uint32_t; using i64 = int64_t;
        using cstr = const char*; using cvp = const void*;

        // The factory's operation 3 takes the class ID, an outer object, the interface ID and the
        // output slot, the order in which the Host's factory behaviour reads them.
        static const Entries factory { OP (3, i32, const Id*, W, const Id*, void**) };
        static const Entries services1 { OP (4, i32, i32, cstr) };
        static const Entries services2 = services1 + Entries { PASS (5) };
        // services3 thus holds the trace at 4, a pass-through at 5 and the five-argument operation
        // at 6, so a call to 6 through it logs two texts.
        static const Entries services3 = services2 + Entries { OP (6, i32, cstr, i32, cstr, i32) };
        static const Entries collection { OP (7, i32, cstr, W), OP (8, i32, cstr), OP (9, i32, cstr), OP (10, i32, u32), OP (11, i32, W) };
        static const Entries descriptionHost { OP (3, i32, const Id*, void**) };
        static const Entries hostDefinition { OP (4, i32, const Id*, Id*, u32*), OP (5, i32, const Id*, Id*, W, u32) };
        static const Entries featureInfo { OP (3, i32, i32*), OP (4, i32, void**) };
        static const Entries effect1 { OP (3, i32, W), OP (4, i32, cstr), OP (5, i32, u32), PASS (6), OP (7, i32, W, i32),
                                       OP (8, i32, W), OP (9, i32, i32, cstr), OP (10, i32, u32, cstr, W) };
        static const Entries effect2 = effect1 + Entries { PASS (11) };
        static const Entries component1 { PASS (3), PASS (4), OP (5, i32, i32), OP (6, i32, i32), OP (7, i32, i32), PASS (8), PASS (9),
                                          OP (10, i32, i32), OP (11, i32, i32, u32, i32), OP (12, i32, i32, i32, cstr), OP (13, i32, i32, u32, i32),
                                          PASS (14), PASS (15), OP (16, i32, W, W, cvp, cvp, i32*), OP (17, i32, cstr, cstr, W, cvp, cvp, i32*),
                                          OP (18, i32, i32, const u32*, u32) };
        static const Entries component2 = component1 + Entries { PASS (19) };
        static const Entries component3 = component2 + Entries { OP (20, i32, W, i32*, i32) };
        static const Entries map1 { OP (3, i32, i32, i32*), OP (4, i32, i32, i32), OP (5, i32, i32) };
        static const Entries map2 = map1 + Entries { PASS (6), PASS (7) };
        static const Entries map3 = map2 + Entries { OP (8, i32, i32, cvp*), OP (9, i32, i32, cvp) };
        static const Entries controller1 { PASS (3), OP (4, i32, double*), OP (5, i32, i32*), OP (6, i32, i32*), PASS (7), PASS (8), PASS (9),
                                           OP (10, i32, i32), PASS (11), OP (12, i32, i32, cvp, u32), PASS (13), PASS (14), PASS (15),
                                           PASS (16), PASS (17), PASS (18), PASS (19) };
        static const Entries controller2 = controller1 + Entries { OP (20, i32, u32, cvp, u32), PASS (21), OP (22, i32, i64*, W, W), PASS (23) };
        static const Entries controller3 = controller2 + Entries { PASS (24), OP (25, i32, i32*) };
        static const Entries pageTableController1 { OP (3, i32, W, W, W, W, W, W), OP (4, i32, W, W, W, W, W) };
        static const Entries pageTableController2 = pageTableController1 + Entries { OP (5, i32, W, W, W, W, W, W, W, W), OP (6, i32, W, W, W, W, W, W) };
        static const Entries automation { OP (3, i32, cstr), OP (4, i32, cstr), OP (5, i32, cstr, double), OP (6, i32, cstr, double),
                                          OP (7, i32, cstr), OP (8, i32, cstr), PASS (9) };
        static const Entries transport1 { OP (3, i32, double*), OP (4, i32, i32*, i32*), OP (5, i32, i32*), OP (6, i32, i64*),
                                          OP (7, i32, i32*, i64*, i64*), OP (8, i32, i64*), OP (9, i32, i64*, i64),
                                          OP (10, i32, i32*, i32*, i64*, i64), PASS (11), PASS (12) };
        static const Entries transport2 = transport1 + Entries { OP (13, i32, i64*), OP (14, i32, i32*, i32*), PASS (15), PASS (16) };
        static const Entries transport3 = transport2 + Entries { OP (17, i32, i32*, i64*) };
        static const Entries transport4 = transport3 + Entries { PASS (18) };
        static const Entries transport5 = transport4 + Entries { PASS (19) };
        static const Entries transport6 { PASS (3), PASS (4) };   // stands alone
        // view1 is the only list with operations that take no arguments. Position 4 answers a
        // pointer, which convert builds from the behaviour's integer answer.
        static const Entries view1 { OP0 (3, i32), OP0 (4, W), OP (5, i32, u32*), OP (6, i32, const float*), PASS (7), PASS (8), PASS (9) };
        static const Entries view2 = view1 + Entries { PASS (10), PASS (11), PASS (12) };
        static const Entries view3 = view2 + Entries { PASS (13), PASS (14) };
        static const Entries pageTable1 { PASS (3), PASS (4), PASS (5), PASS (6), PASS (7), PASS (8), PASS (9), PASS (10), PASS (11) };
        static const Entries pageTable2 = pageTable1 + Entries { PASS (12), PASS (13), PASS (14), PASS (15), PASS (16), PASS (17), PASS (18), PASS (19) };
        static const Entries privateData { PASS (3), PASS (4) };
        static const Entries hostProcessor1 { PASS (3), PASS (4) };
        static const Entries hostProcessor2 = hostProcessor1 + Entries { PASS (5) };
        static const Entries hostProcessor3 = hostProcessor2 + Entries { PASS (6) };

        // Built on the first lookup and kept for the program's life, so the table and Interface
        // pointers held by Faces stay valid.
        static const std::map<std::string, Interface> all = [&] {
            std::map<std::string, Interface> m;
            auto put = [&m] (const char* n, const char* iid, const Entries& e) { m.emplace (n, makeInterface (n, iid, e)); };
            // The unknown interface has no entries of its own, only the lifetime slots and the
            // catch-alls.
            put ("unknown", "00000000-0000-0000-C000-000000000046", {});
            put ("factory", "382B6A96-7FD0-11D6-BCFE-00306542A024", factory);
            put ("services1", "96D42C2D-EBBC-41EF-B0AB-9991A0ED0CCA", services1);
            put ("services2", "A207EE9E-B442-11E4-A71E-12E3F512A338", services2);
            put ("services3", "12BEA399-9A4F-4353-8098-3916FA71898D", services3);
            put ("collection", "96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA", collection);
            put ("pluginDefinition", "00EEF015-7FD0-11D6-8485-00306542A024", {});
            put ("descriptionHost", "E5BC71DF-4C1F-4CC4-814A-5A7DD0E70EF5", descriptionHost);
            put ("hostDefinition", "E51741F1-7FCF-11D6-AAC3-00306542A024", hostDefinition);
            put ("featureInfo", "24545609-A7C4-44D4-ABB8-CF13EA9D0BDF", featureInfo);
            put ("effect1", "96D42C2D-EBBC-41EF-D1CB-499442E40FDA", effect1);
            put ("effect2", "41ECCC52-416B-4072-84BD-40B05210A74C", effect2);
            put ("component1", "96E42C2D-E2BC-51EF-61C7-48994AEB0CDA", component1);
            put ("component2", "1895259E-AAA9-4F0F-A985-149837B76F89", component2);
            put ("component3", "979CFCD4-2BCB-43AE-9CD0-2D0ECD2ADCD5", component3);
            put ("map1", "96EE2C2D-EECC-5EFF-E2D7-E849E3E2EEEE", map1);
            put ("map2", "7177DF80-7C9C-11E2-B92A-0800200C9A66", map2);
            put ("map3", "6D4AB208-D34B-4368-B4F1-58BC243F45C9", map3);
            put ("controller1", "9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E", controller1);
            put ("controller2", "4C59AA0E-D7C0-4205-8B6C-32468D42D202", controller2);
            put ("controller3", "DD6F168C-DA86-44F8-B864-D6CD221926E7", controller3);
            put ("pageTableController1", "2E9D35FB-BACC-4B2C-B5D7-C6E851F569BD", pageTableController1);
            put ("pageTableController2", "06C6B83E-9D87-4938-8A38-F8E45B10A24A", pageTableController2);
            put ("automation", "9D5E3D3D-42DC-5EFA-2217-EEE2E8E53E2E", automation);
            put ("transport1", "5CEE4EF4-6337-4359-B63B-FE58DC36543A", transport1);
            put ("transport2", "203CBD9F-982C-4FE6-A827-07480257AEC3", transport2);
            put ("transport3", "AF79E815-ECFE-1FB4-8A2E-24AB0EC08EF0", transport3);
            put ("transport4", "CAD3748B-5F34-4A1D-B59E-126ECFB01177", transport4);
            put ("transport5", "E8B5E908-F8F6-44BA-AC92-1D8EE1D44B58", transport5);
            put ("transport6", "CE6DDB20-1B7C-4559-9EE8-D7698645A143", transport6);
            put ("view1", "22DA0BBC-D550-4D5E-8CC6-734483B8837F", view1);
            put ("view2", "9143A0BE-7A79-4D02-AE25-AADBA76A50B2", view2);
            put ("view3", "07CDA0FD-BE98-4DD7-92E0-023757DF2E01", view3);
            put ("pageTable1", "33C9E5BE-1CE3-4085-91A7-09D6F8EE4B64", pageTable1);
            put ("pageTable2", "D0F25D1B-9C5B-4D2E-8F1F-45BC934732F7", pageTable2);
            put ("privateData", "9D5E6E3F-52DE-5EFD-2218-DF1FE3E83F4C", privateData);
            put ("hostProcessor1", "9D4E3D3D-43DC-5EDA-8227-E2F2F8D56E8E", hostProcessor1);
            put ("hostProcessor2", "FB6DE2C9-29D0-4683-B348-C778F4CD625B", hostProcessor2);
            put ("hostProcessor3", "5DFEF2B3-7027-46B5-AE3A-2794C6E0A8A0", hostProcessor3);
            return m;
        }();
        // An unlisted name throws invalid_argument, so a misspelled name in a test's interface
        // list fails when the object is made.
        const auto found = all.find (name);
        if (found == all.end())
            throw std::invalid_argument ("no fake interface " + name);
        return found->second;
    }

    // ---- objects ---------------------------------------------------------------------------

    Object& Object::add (const Interface& i)
    {
        // Each Face lives in its own heap Entry, so its address, which is what the module holds,
        // stays put when faces grows. The first face added becomes the object's identity for
        // unknown-ID queries.
        auto entry = std::make_unique<Entry>();
        entry->face = Face { i.table.data(), this, &i };
        faces.push_back (std::move (entry));
        return *this;
    }

    Object& Object::remove (const std::string& interfaceName)
    {
        // Drops every face of that name, so the object stops answering that interface's ID.
        faces.erase (std::remove_if (faces.begin(), faces.end(), [&] (const auto& e) { return e->face.interface->name == interfaceName; }), faces.end());
        return *this;
    }

    Object& Object::answerWith (const Id& iid, void* comObject)
    {
        // Queries for this ID will hand out the given COM object. Setting a null object makes the
        // ID unanswered again.
        forwarded[iid] = comObject;
        return *this;
    }

    Object& Object::on (const std::string& interfaceName, int position, Behaviour behaviour)
    {
        // Keyed by exact interface version and position, replacing any earlier behaviour for the
        // pair. A behaviour set on "map1" does not answer calls made through a "map2" face.
        behaviours[{ interfaceName, position }] = std::move (behaviour);
        return *this;
    }

    Object& Object::returns (const std::string& interfaceName, int position, int64_t result)
    {
        // A fixed answer: returns ("collection", 9, -1) makes every call to collection position 9
        // answer -1.
        return on (interfaceName, position, [result] (const Call&) { return result; });
    }

    void* Object::face (const std::string& interfaceName)
    {
        // Returns the first face of that name, or null if the object lacks it.
        for (auto& e : faces)
            if (e->face.interface->name == interfaceName)
                return &e->face;
        return nullptr;
    }

    int Object::queries (const std::string& interfaceName) const
    {
        // Counts only successful queries matched by an own face's interface ID; unknown-ID and
        // forwarded queries are not counted.
        const auto found = queryCounts.find (interfaceName);
        return found != queryCounts.end() ? found->second : 0;
    }

    // Clears the output first, then tries the unknown ID (answered by the first face when there is
    // one), then each face's own ID, then a forwarded object. Own-face answers add a reference to
    // this object. A forwarded answer calls AddRef through slot 1 of the foreign object's table
    // and leaves this object's count alone. Anything else gets 0x80000004 with the output null.
    int32_t Object::queryInterface (const Id* iid, void** out)
    {
        *out = nullptr;
        static const Id unknownId = id ("00000000-0000-0000-C000-000000000046");
        if (*iid == unknownId && ! faces.empty())
        {
            *out = &faces.front()->face;
            addRef();
            return 0;
        }
        for (auto& e : faces)
            if (e->face.interface->iid == *iid)
            {
                ++queryCounts[e->face.interface->name];
                *out = &e->face;
                addRef();
                return 0;
            }
        const auto forward = forwarded.find (*iid);
        if (forward != forwarded.end() && forward->second != nullptr)
        {
            // The foreign object's first word is read as its table pointer, the same layout the
            // Faces use.
            auto* const* table = *static_cast<void* const* const*> (forward->second);
            reinterpret_cast<uint32_t (*) (void*)> (table[1]) (forward->second);
            *out = forward->second;
            return 0;
        }
        return int32_t (0x80000004u);
    }

    int64_t Object::dispatch (const Call& call)
    {
        // Logged before the behaviour runs, so a behaviour that throws still leaves its call in
        // the log.
        calls().push_back (call);
        const auto found = behaviours.find ({ call.interfaceName, call.position });
        return found != behaviours.end() ? found->second (call) : defaultAnswer();
    }

    // ---- host ------------------------------------------------------------------------------

    Host::Host()
    {
        // Any earlier log or default answer is discarded, even if another Host is still alive.
        calls().clear();
        defaultAnswer() = 0;
        // The host's own object is made first and exposes the unknown face and the factory face.
        hostUnknown = &make ("host", { "unknown", "factory" });
        // The factory's create operation reads arguments 0, 2 and 3 as the class ID, the interface
        // ID and the output slot. It clears the output, and an unoffered class answers 0x80040111.
        // An offered class is built and then queried, so a built object lacking the requested
        // interface stays owned by the host with no reference.
        unknown().on ("factory", 3, [this] (const Call& c) -> int64_t {
            void** out = c.pointer<void*> (3);
            *out = nullptr;
            const auto found = classes.find (*c.pointer<const Id> (0));
            if (found == classes.end())
                return int32_t (0x80040111u);   // class not available
            Object* created = found->second();
            return created->queryInterface (c.pointer<const Id> (2), out);
        });
    }

    Host::~Host() = default;

    Object& Host::make (const std::string& name, const std::vector<std::string>& interfaceNames)
    {
        // The host owns every object until it is destroyed, so tests can still read the counts of
        // objects the module has released.
        all.push_back (std::make_unique<Object> (name));
        for (const auto& n : interfaceNames)
            all.back()->add (interface (n));
        return *all.back();
    }

    void Host::offerClass (const char* clsid, const std::string& name, const std::vector<std::string>& interfaceNames)
    {
        // Offering an ID again replaces its earlier offer. Each creation builds a new Object, so
        // objectsNamed lists one per request, in creation order.
        classes[id (clsid)] = [this, name, interfaceNames] { return &make (name, interfaceNames); };
    }

    Object& Host::makePropertyMap (const std::vector<std::string>& versions)
    {
        // Behaviours are set only for map version names, so other names in the list get faces but
        // no behaviours.
        Object& map = make ("propertyMap", versions);
        // The lambdas capture the object's address, which stays valid because the host keeps each
        // Object in its own heap allocation.
        Object* m = &map;
        for (const auto& v : versions)
        {
            if (v == "map1" || v == "map2" || v == "map3")
            {
                // Lookup writes the value and answers 1 only when the key exists; a missing key
                // answers 0 and leaves the output untouched. After a set of (7, 3) through
                // position 4, a lookup of 7 writes 3.
                map.on (v, 3, [m] (const Call& c) -> int64_t {
                    const auto found = m->values.find (int32_t (c.integer (0)));
                    if (found == m->values.end())
                        return 0;
                    *c.pointer<int32_t> (1) = found->second;
                    return 1;
                });
                map.on (v, 4, [m] (const Call& c) -> int64_t { m->values[int32_t (c.integer (0))] = int32_t (c.integer (1)); return 0; });
                // Remove answers 0 when a key was erased and -1 when the key was absent.
                map.on (v, 5, [m] (const Call& c) -> int64_t { return m->values.erase (int32_t (c.integer (0))) != 0 ? 0 : -1; });
            }
            if (v == "map3")
            {
                // map3 adds the same lookup and set pair for stored pointers at positions 8 and 9,
                // kept apart from the integer values.
                map.on (v, 8, [m] (const Call& c) -> int64_t {
                    const auto found = m->pointers.find (int32_t (c.integer (0)));
                    if (found == m->pointers.end())
                        return 0;
                    *c.pointer<const void*> (1) = found->second;
                    return 1;
                });
                map.on (v, 9, [m] (const Call& c) -> int64_t { m->pointers[int32_t (c.integer (0))] = c.pointer<const void> (1); return 0; });
            }
        }
        return map;
    }

    void Host::offerPropertyMaps (const std::vector<std::string>& versions)
    {
        // Every map the module creates from this class gets the same version list and its own
        // storage.
        classes[id ("A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA")] = [this, versions] { return &makePropertyMap (versions); };
    }

    std::vector<Object*> Host::objectsNamed (const std::string& name) const
    {
        std::vector<Object*> found;
        for (const auto& o : all)
            if (o->name() == name)
                found.push_back (o.get());
        return found;
    }

    int Host::liveReferences() const
    {
        // Sums the counts of every object the host has made, its own unknown object included, so 0
        // means nothing the module received is still held.
        int total = 0;
        for (const auto& o : all)
            total += o->references();
        return total;
    }
}
