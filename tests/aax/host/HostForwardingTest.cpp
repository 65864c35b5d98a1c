// Every host-interface wrapper passes its arguments to one host operation and returns the host's
// answer; without that interface version it calls nothing and answers its fixed fallback.
#include "AaxTestSupport.h"
#include "aax/host/AAX_VAutomationDelegate.h"
#include "aax/host/AAX_VCollection.h"
#include "aax/host/AAX_VController.h"
#include "aax/host/AAX_VHostProcessorDelegate.h"
#include "aax/host/AAX_VPageTable.h"
#include "aax/host/AAX_VPrivateDataAccess.h"
#include "aax/host/AAX_VTransport.h"
#include "aax/host/AAX_VViewContainer.h"
#include <gtest/gtest.h>
#include <set>

namespace
{
    using Missing = std::set<std::string>;
    using Run = std::function<int64_t (fake::Host&, const Missing&)>;

    // One row per wrapper operation: the host interface version and slot it must reach, and what
    // it answers when that version is absent.
    struct Row
    {
        // The label SCOPED_TRACE shows when a row fails.
        const char* operation;
        const char* hostInterface;   // the version that must receive the call
        // The slot index within the host interface; every position in the table is 3 or more.
        int position;
        // What the wrapper returns when hostInterface is withheld; that case must also make no
        // host call at all.
        int64_t fallback;
        // Builds the host object and wrapper with the given versions withheld, makes the call, and
        // returns its answer widened to int64_t.
        Run run;
        int64_t forwarded = 77;      // what the wrapper answers when the host answers 77
        int keptReferences = 0;      // references a wrapper leaves with the host on purpose
    };

    // Takes the names by value and returns the copy with every withheld version removed, so shared
    // lists stay intact.
    std::vector<std::string> without (std::vector<std::string> names, const Missing& missing)
    {
        names.erase (std::remove_if (names.begin(), names.end(), [&] (const auto& n) { return missing.count (n) != 0; }), names.end());
        return names;
    }

    // The hostProcessor versions are not on this list, so their rows build their host object
    // separately.
    const std::vector<std::string> runTimeInterfaces {
        "controller1", "controller2", "controller3", "pageTableController1", "pageTableController2",
        "transport1", "transport2", "transport3", "transport4", "transport5", "transport6",
        "view1", "view2", "view3", "automation", "pageTable1", "pageTable2", "privateData" };

    // Builds the wrapper on a host object that answers every run-time interface but the missing ones.
    template <typename Wrapper, typename Call>
    Run onHostObject (Call call)
    {
        // Each run makes a new host object, and the wrapper is destroyed before the lambda
        // returns, so the references it released are already counted when the test checks them.
        return [call] (fake::Host& host, const Missing& missing) -> int64_t {
            fake::Object& object = host.make ("hostObject", without (runTimeInterfaces, missing));
            Wrapper wrapper (static_cast<IACFUnknown*> (object.unknown()));
            return int64_t (call (wrapper));
        };
    }

    // The host object offers only the row's own version, so withholding that version leaves the
    // object with none.
    template <typename Call>
    Run onHostProcessorDelegate (const char* version, Call call)
    {
        return [version, call] (fake::Host& host, const Missing& missing) -> int64_t {
            fake::Object& object = host.make ("hostObject", without ({ version }, missing));
            AAX_VHostProcessorDelegate wrapper (static_cast<IACFUnknown*> (object.unknown()));
            return int64_t (call (wrapper));
        };
    }

    // Description-side wrappers, whose host objects the host's factory creates.
    void offerDescriptionClasses (fake::Host& host, const Missing& missing)
    {
        // Every factory class is offered under its class identifier, and the withheld versions are
        // removed from each class.
        host.unknown().add (fake::interface ("descriptionHost")).add (fake::interface ("hostDefinition"));
        host.offerClass ("89882C2D-77BC-42EF-707B-7981B7BD0CCA", "collection", without ({ "collection" }, missing));
        host.offerClass ("89872C2D-75BC-423F-401B-F9A1BAAD0CCA", "effect", without ({ "effect1", "effect2" }, missing));
        host.offerClass ("94872C3D-95BC-413D-D0DB-D9B12AAD0CCA", "component", without ({ "component1", "component2", "component3" }, missing));
        host.offerClass ("A587AD3D-D53C-4ADC-D0DD-D9D12DDDDCDA", "propertyMap", without ({ "map1", "map2", "map3" }, missing));
    }

    template <typename Call>
    Run onCollection (Call call)
    {
        // Every class is first offered complete, then the collection class is offered again
        // without the withheld versions, so only the collection's own version can go missing.
        return [call] (fake::Host& host, const Missing& missing) -> int64_t {
            offerDescriptionClasses (host, {});
            host.offerClass ("89882C2D-77BC-42EF-707B-7981B7BD0CCA", "collection", without ({ "collection" }, missing));
            AAX_VCollection collection (static_cast<IACFUnknown*> (host.unknownPointer()));
            return int64_t (call (collection));
        };
    }

    // A wrapper built on the host's unknown, its host objects made by the factory.
    template <typename Wrapper, typename Call>
    Run onDescription (Call call)
    {
        // The host's unknown is the wrapper's only input, and every host object the wrapper uses
        // is created through the factory.
        return [call] (fake::Host& host, const Missing& missing) -> int64_t {
            offerDescriptionClasses (host, missing);
            auto* unknown = static_cast<IACFUnknown*> (host.unknownPointer());
            std::unique_ptr<Wrapper> wrapper;
            // Property maps come only from the static Create, while the other description wrappers
            // are constructed directly.
            if constexpr (std::is_same_v<Wrapper, AAX_VPropertyMap>)
                wrapper.reset (AAX_VPropertyMap::Create (unknown));
            else
                wrapper = std::make_unique<Wrapper> (unknown);
            return int64_t (call (*wrapper));
        };
    }

    template <typename Call> Run onEffect (Call call) { return onDescription<AAX_VEffectDescriptor> (call); }
    template <typename Call> Run onComponent (Call call) { return onDescription<AAX_VComponentDescriptor> (call); }
    template <typename Call> Run onPropertyMap (Call call) { return onDescription<AAX_VPropertyMap> (call); }

    // Placeholder arguments for the numbered operations; w is a null pointer, and nothing checks
    // what the host writes through the others.
    void* const w = nullptr;
    double number = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    AAX_CFlag flag = 0;

    // The table is built once, on first use, and every later call returns the same table.
    const std::vector<Row>& rows()
    {
        // A host slot can serve several operations: controller2 slot 20 receives Op11, Op12 and
        // ReportNameChange. Page-table op n lands on slot n + 2 (op 1 at 3, op 17 at 19), with the
        // listed ops up to 9 on pageTable1 and those from 10 on pageTable2. ReadProperty and
        // property-map op 8 turn the host's 77 into 1, and their fallback is 0.
        static const std::vector<Row> table {
            // controller: fallback -20004 for version 1, -20009 for versions 2 and 3
            { "Controller op 1", "controller1", 3, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.Op1 (w, w, w, w); }) },
            { "QuerySampleRate", "controller1", 4, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.QuerySampleRate (&number); }) },
            { "QueryInputStemFormat", "controller1", 5, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.QueryInputStemFormat (&i32); }) },
            { "QueryOutputStemFormat", "controller1", 6, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.QueryOutputStemFormat (&i32); }) },
            { "Controller op 5", "controller1", 7, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.Op5 (w, w, w, w); }) },
            { "Controller op 7", "controller1", 9, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.Op7 (w, w, w, w); }) },
            { "SetLatency", "controller1", 10, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.SetLatency (64); }) },
            { "QueuePacket", "controller1", 12, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.QueuePacket (3, &i32, 4); }) },
            { "Controller op 11", "controller2", 20, -20009, onHostObject<AAX_VController> ([] (auto& c) { return c.Op11 (1); }) },
            { "Controller op 12", "controller2", 20, -20009, onHostObject<AAX_VController> ([] (auto& c) { return c.Op12 (1, &i32, 4); }) },
            { "Controller op 13", "controller1", 13, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.Op13 (w, w, w, w); }) },
            { "Controller op 16", "controller1", 18, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.Op16 (w, w, w, w); }) },
            { "Controller op 17", "controller1", 16, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.Op17 (w, w, w, w); }) },
            { "Controller op 18", "controller1", 17, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.Op18 (w, w, w, w); }) },
            { "Controller op 19", "controller1", 19, -20004, onHostObject<AAX_VController> ([] (auto& c) { return c.Op19 (w, w, w, w); }) },
            { "Controller op 20", "controller2", 21, -20009, onHostObject<AAX_VController> ([] (auto& c) { return c.Op20 (w, w, w, w); }) },
            { "Controller op 21", "controller2", 22, -20009, onHostObject<AAX_VController> ([] (auto& c) { return c.Op21 (&i64, w, w); }) },
            { "Controller op 22", "controller2", 23, -20009, onHostObject<AAX_VController> ([] (auto& c) { return c.Op22 (w, w, w, w); }) },
            { "Controller op 23", "controller3", 24, -20009, onHostObject<AAX_VController> ([] (auto& c) { return c.Op23 (w, w, w, w); }) },
            { "QueryIsAudioSuite", "controller3", 25, -20009, onHostObject<AAX_VController> ([] (auto& c) { return c.QueryIsAudioSuite (&flag); }) },
            // transport: fallback -20004 for version 1, -20009 for the others; version 6 stands alone
            { "QueryTempo", "transport1", 3, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryTempo (&number); }) },
            { "QueryMeter", "transport1", 4, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryMeter (&i32, &i32); }) },
            { "QueryIsPlaying", "transport1", 5, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryIsPlaying (&flag); }) },
            { "QueryTickPosition", "transport1", 6, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryTickPosition (&i64); }) },
            { "QueryLoop", "transport1", 7, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryLoop (&flag, &i64, &i64); }) },
            { "QuerySamplePosition", "transport1", 8, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QuerySamplePosition (&i64); }) },
            { "QueryTickPositionAtSample", "transport1", 9, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryTickPositionAtSample (&i64, 5); }) },
            { "QueryBarBeatPosition", "transport1", 10, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryBarBeatPosition (&i32, &i32, &i64, 5); }) },
            { "Transport op 10", "transport1", 12, -20004, onHostObject<AAX_VTransport> ([] (auto& t) { return t.Op10 (w, w, w, w); }) },
            { "QuerySelectionStart", "transport2", 13, -20009, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QuerySelectionStart (&i64); }) },
            { "QueryTimeCode", "transport2", 14, -20009, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryTimeCode (&i32, &i32); }) },
            { "Transport op 14", "transport2", 16, -20009, onHostObject<AAX_VTransport> ([] (auto& t) { return t.Op14 (w, w, w, w); }) },
            { "QueryTimeCode64", "transport3", 17, -20009, onHostObject<AAX_VTransport> ([] (auto& t) { return t.QueryTimeCode64 (&i32, &i64); }) },
            { "Transport op 16", "transport6", 3, -20009, onHostObject<AAX_VTransport> ([] (auto& t) { return t.Op16 (w, w, w, w); }) },
            { "Transport op 17", "transport6", 4, -20009, onHostObject<AAX_VTransport> ([] (auto& t) { return t.Op17 (w, w, w, w); }) },
            { "Transport op 18", "transport4", 18, -20009, onHostObject<AAX_VTransport> ([] (auto& t) { return t.Op18 (w, w, w, w); }) },
            { "Transport op 19", "transport5", 19, -20009, onHostObject<AAX_VTransport> ([] (auto& t) { return t.Op19 (w, w, w, w); }) },
            // view container: its fallbacks depart from the rule
            { "QueryType", "view1", 3, 0, onHostObject<AAX_VViewContainer> ([] (auto& v) { return v.QueryType(); }), 77, 3 },
            { "QueryNativeHandle", "view1", 4, 0, onHostObject<AAX_VViewContainer> ([] (auto& v) { return int64_t (uintptr_t (v.QueryNativeHandle())); }), 77, 3 },
            { "QueryModifiers", "view1", 5, -20009, onHostObject<AAX_VViewContainer> ([] (auto& v) { return v.QueryModifiers (&u32); }), 77, 3 },
            { "RequestViewSize", "view1", 6, 0, onHostObject<AAX_VViewContainer> ([] (auto& v) { AAX_ViewSize s { 1, 2 }; return v.RequestViewSize (&s); }), 77, 3 },
            { "View op 7", "view1", 9, -20009, onHostObject<AAX_VViewContainer> ([] (auto& v) { return v.Op7 (w, w, w, w); }), 77, 3 },
            { "View op 8", "view3", 13, -20009, onHostObject<AAX_VViewContainer> ([] (auto& v) { return v.Op8 (w, w, w, w); }), 77, 3 },
            { "View op 9", "view3", 14, -20009, onHostObject<AAX_VViewContainer> ([] (auto& v) { return v.Op9 (w, w, w, w); }), 77, 3 },
            { "View op 10", "view2", 10, -20009, onHostObject<AAX_VViewContainer> ([] (auto& v) { return v.Op10 (w, w, w, w); }), 77, 3 },
            { "View op 12", "view2", 12, -20009, onHostObject<AAX_VViewContainer> ([] (auto& v) { return v.Op12 (w, w, w, w); }), 77, 3 },
            // automation delegate
            { "AttachParameter", "automation", 3, -20004, onHostObject<AAX_VAutomationDelegate> ([] (auto& a) { return a.AttachParameter ("Gain"); }) },
            { "DetachParameter", "automation", 4, -20004, onHostObject<AAX_VAutomationDelegate> ([] (auto& a) { return a.DetachParameter ("Gain"); }) },
            { "RequestValueChange", "automation", 5, -20004, onHostObject<AAX_VAutomationDelegate> ([] (auto& a) { return a.RequestValueChange ("Gain", 0.5); }) },
            { "ReportCurrentValue", "automation", 6, -20004, onHostObject<AAX_VAutomationDelegate> ([] (auto& a) { return a.ReportCurrentValue ("Gain", 0.5); }) },
            { "RequestTouch", "automation", 7, -20004, onHostObject<AAX_VAutomationDelegate> ([] (auto& a) { return a.RequestTouch ("Gain"); }) },
            { "RequestRelease", "automation", 8, -20004, onHostObject<AAX_VAutomationDelegate> ([] (auto& a) { return a.RequestRelease ("Gain"); }) },
            { "Automation op 7", "automation", 9, -20004, onHostObject<AAX_VAutomationDelegate> ([] (auto& a) { return a.Op7 (w, w, w, w); }) },
            { "ReportNameChange", "controller2", 20, -20009, onHostObject<AAX_VAutomationDelegate> ([] (auto& a) { char id[32] = "Gain"; return a.ReportNameChange (id); }) },
            // page table, private data access, host-processor delegate
            { "Page table op 1", "pageTable1", 3, -20009, onHostObject<AAX_VPageTable> ([] (auto& p) { return p.Op (1, w, w, w, w); }) },
            { "Page table op 9", "pageTable1", 11, -20009, onHostObject<AAX_VPageTable> ([] (auto& p) { return p.Op (9, w, w, w, w); }) },
            { "Page table op 10", "pageTable2", 12, -20009, onHostObject<AAX_VPageTable> ([] (auto& p) { return p.Op (10, w, w, w, w); }) },
            { "Page table op 17", "pageTable2", 19, -20009, onHostObject<AAX_VPageTable> ([] (auto& p) { return p.Op (17, w, w, w, w); }) },
            { "Private data op 1", "privateData", 3, -20004, onHostObject<AAX_VPrivateDataAccess> ([] (auto& p) { return p.Op1 (w, w, w, w); }), 77, 1 },
            { "Private data op 2", "privateData", 4, -20004, onHostObject<AAX_VPrivateDataAccess> ([] (auto& p) { return p.Op2 (w, w, w, w); }), 77, 1 },
            { "Host processor op 1", "hostProcessor1", 3, -20004, onHostProcessorDelegate ("hostProcessor1", [] (auto& d) { return d.Op1 (w, w, w, w); }) },
            { "Host processor op 2", "hostProcessor1", 4, 0, onHostProcessorDelegate ("hostProcessor1", [] (auto& d) { return d.Op2 (w, w, w, w); }) },
            { "Host processor op 3", "hostProcessor2", 5, -20009, onHostProcessorDelegate ("hostProcessor2", [] (auto& d) { return d.Op3 (w, w, w, w); }) },
            { "Host processor op 4", "hostProcessor3", 6, -20009, onHostProcessorDelegate ("hostProcessor3", [] (auto& d) { return d.Op4 (w, w, w, w); }) },
            // description side
            { "SetManufacturer", "collection", 8, -20004, onCollection ([] (auto& c) { return c.SetManufacturer ("Corvella Audio"); }) },
            { "AddPackageTitle", "collection", 9, -20004, onCollection ([] (auto& c) { return c.AddPackageTitle ("CA Lutora"); }) },
            { "SetPackageRevision", "collection", 10, -20004, onCollection ([] (auto& c) { return c.SetPackageRevision (0x00010007); }) },
            { "Collection op 7", "collection", 11, -20004, onCollection ([] (auto& c) { return c.Op7 (nullptr); }) },
            { "AddComponent", "effect1", 3, -20004, onEffect ([] (auto& e) { return e.AddComponent (nullptr); }) },
            { "AddDisplayName", "effect1", 4, -20004, onEffect ([] (auto& e) { return e.AddDisplayName ("CA Lutora"); }) },
            { "AddCategoryBits", "effect1", 5, -20004, onEffect ([] (auto& e) { return e.AddCategoryBits (2); }) },
            { "Effect op 5", "effect1", 6, -20004, onEffect ([] (auto& e) { return e.Op5 (w, w, w, w); }) },
            { "AddCreationProc", "effect1", 7, -20004, onEffect ([] (auto& e) { return e.AddCreationProc (nullptr, 1); }) },
            { "Effect op 8", "effect1", 8, -20004, onEffect ([] (auto& e) { return e.Op8 (nullptr); }) },
            { "AddResourceInfo", "effect1", 9, -20004, onEffect ([] (auto& e) { return e.AddResourceInfo (1, "x"); }) },
            { "AddMeter", "effect1", 10, -20004, onEffect ([] (auto& e) { return e.AddMeter (5, "In", nullptr); }) },
            { "Effect op 11", "effect2", 11, -20009, onEffect ([] (auto& e) { return e.Op11 (w, w, w, w); }) },
            { "Component op 1", "component1", 3, -20004, onComponent ([] (auto& c) { return c.Op1 (w, w, w, w); }) },
            { "AddInputField", "component1", 5, -20004, onComponent ([] (auto& c) { return c.AddInputField (1); }) },
            { "AddOutputField", "component1", 6, -20004, onComponent ([] (auto& c) { return c.AddOutputField (2); }) },
            { "AddBufferLengthField", "component1", 7, -20004, onComponent ([] (auto& c) { return c.AddBufferLengthField (3); }) },
            { "Component op 5", "component1", 8, -20004, onComponent ([] (auto& c) { return c.Op5 (w, w, w, w); }) },
            { "Component op 6", "component1", 9, -20004, onComponent ([] (auto& c) { return c.Op6 (w, w, w, w); }) },
            { "AddSideChainField", "component1", 10, -20004, onComponent ([] (auto& c) { return c.AddSideChainField (4); }) },
            { "AddDataInField", "component1", 11, -20004, onComponent ([] (auto& c) { return c.AddDataInField (5, 4, 0); }) },
            { "AddAuxOutput", "component1", 12, -20004, onComponent ([] (auto& c) { return c.AddAuxOutput (6, 0x00010001, "Aux"); }) },
            { "AddPrivateField", "component1", 13, -20004, onComponent ([] (auto& c) { return c.AddPrivateField (7, 8, 1); }) },
            { "Component op 11", "component2", 19, -20009, onComponent ([] (auto& c) { return c.Op11 (w, w, w, w); }) },
            { "Component op 12", "component1", 14, -20004, onComponent ([] (auto& c) { return c.Op12 (w, w, w, w); }) },
            { "AddMeterField", "component1", 18, -20004, onComponent ([] (auto& c) { const uint32_t ids[] = { 1, 2 }; return c.AddMeterField (8, ids, 2); }) },
            { "Component op 14", "component1", 15, -20004, onComponent ([] (auto& c) { return c.Op14 (w, w, w, w); }) },
            { "Component op 15", "component1", 4, -20004, onComponent ([] (auto& c) { return c.Op15 (w, w, w, w); }) },
            { "AddNativeProcessProc", "component1", 16, -20004, onComponent ([] (auto& c) { return c.AddNativeProcessProc (nullptr, nullptr, nullptr, nullptr, &i32); }) },
            { "AddTIProcessProc", "component1", 17, -20004, onComponent ([] (auto& c) { return c.AddTIProcessProc ("a", "b", nullptr, nullptr, nullptr, &i32); }) },
            { "ReadProperty", "map1", 3, 0, onPropertyMap ([] (auto& m) { return m.ReadProperty (11, &i32); }), 1 },
            { "WriteProperty", "map1", 4, -20004, onPropertyMap ([] (auto& m) { return m.WriteProperty (11, 5); }) },
            { "RemoveProperty", "map1", 5, -20004, onPropertyMap ([] (auto& m) { return m.RemoveProperty (11); }) },
            { "Property map op 7", "map2", 6, -20009, onPropertyMap ([] (auto& m) { return m.Op7 (w, w, w, w); }) },
            { "Property map op 8", "map2", 7, 0, onPropertyMap ([] (auto& m) { return m.Op8 (w, w, w, w); }), 1 },
        };
        return table;
    }

    // Factory calls are left out, so description-side rows, which create their host objects
    // through the factory, still show exactly one operation call.
    std::vector<fake::Call> hostCalls()
    {
        std::vector<fake::Call> found;
        for (const auto& c : fake::calls())
            if (c.interfaceName != "factory")
                found.push_back (c);
        return found;
    }
}

TEST (HostForwarding, EachOperationReachesItsHostPositionOrAnswersItsFallback)
{
    for (const auto& row : rows())
    {
        // Names the row in any failure reported inside the loop.
        SCOPED_TRACE (row.operation);
        {
            fake::Host host;
            // Every host operation without its own handler answers 77, a value no fallback uses,
            // so a forwarded answer cannot be mistaken for a fallback.
            fake::defaultAnswer() = 77;
            // First pass: nothing is withheld, so the call must be forwarded.
            EXPECT_EQ (row.run (host, {}), row.forwarded);
            const auto made = hostCalls();
            // Exactly one logged call, and it must be at the row's interface and slot.
            ASSERT_EQ (made.size(), 1u);
            EXPECT_EQ (made[0].interfaceName, row.hostInterface);
            EXPECT_EQ (made[0].position, row.position);
            EXPECT_EQ (host.liveReferences(), row.keptReferences) << "what a wrapper holds is released";
        }
        {
            // Second pass: only the row's interface version is withheld, and the other versions
            // remain.
            fake::Host host;
            fake::defaultAnswer() = 77;
            EXPECT_EQ (row.run (host, { row.hostInterface }), row.fallback);
            // Without that version the wrapper answers its fallback and calls no host operation.
            EXPECT_TRUE (hostCalls().empty());
        }
    }
}

TEST (HostForwarding, ArgumentsPassUnchanged)
{
    fake::Host host;
    // One host object offering every run-time interface serves all three wrappers.
    fake::Object& object = host.make ("hostObject", runTimeInterfaces);
    const float packet = 1.5f;
    {
        AAX_VAutomationDelegate automation (static_cast<IACFUnknown*> (object.unknown()));
        automation.RequestValueChange ("Gain", 0.25);
        AAX_VTransport transport (static_cast<IACFUnknown*> (object.unknown()));
        int32_t bars = 0, beats = 0;
        int64_t ticks = 0;
        transport.QueryBarBeatPosition (&bars, &beats, &ticks, 4800);
        AAX_VController controller (static_cast<IACFUnknown*> (object.unknown()));
        controller.QueuePacket (3, &packet, 4);
    }
    // Building and destroying the wrappers logs nothing, so the three operations appear in order
    // at entries 0 to 2.
    const auto& log = fake::calls();
    ASSERT_EQ (log.size(), 3u);
    // The identifier arrives as text argument 0 and the value 0.25 as real argument 1.
    EXPECT_EQ (log[0].texts.at (0), "Gain");
    EXPECT_EQ (log[0].real (1), 0.25);
    // The sample position 4800 follows the three out-pointers as argument 3.
    EXPECT_EQ (log[1].integer (3), 4800);
    EXPECT_EQ (log[2].integer (0), 3);
    // Argument 1 points at the caller's float, so the 1.5 read through it is the packet itself.
    EXPECT_EQ (*log[2].pointer<const float> (1), 1.5f);
    EXPECT_EQ (log[2].integer (2), 4);
}

TEST (HostForwarding, ControllerWithOnlyVersionOne)
{
    fake::Host host;
    // Only version 1 of the controller is offered.
    fake::Object& object = host.make ("hostObject", { "controller1" });
    // Slot 4 writes 48000 into the double the caller passed.
    object.on ("controller1", 4, [] (const fake::Call& c) { *c.pointer<double> (0) = 48000.0; return 0; });
    AAX_VController controller (static_cast<IACFUnknown*> (object.unknown()));

    double rate = 0;
    EXPECT_EQ (controller.QuerySampleRate (&rate), 0);
    EXPECT_EQ (rate, 48000.0);
    AAX_CFlag audioSuite = 5;
    // QueryIsAudioSuite needs controller3, so it answers -20009.
    EXPECT_EQ (controller.QueryIsAudioSuite (&audioSuite), -20009);
    int64_t value = 99;
    // Op21 also answers -20009, and it still sets its out value to 0: 99 becomes 0.
    EXPECT_EQ (controller.Op21 (&value, nullptr, nullptr), -20009);
    EXPECT_EQ (value, 0);
    EXPECT_EQ (controller.Op25 (w, w, w, w, w), nullptr);   // no page-table controller
}

TEST (HostForwarding, NameChangeSendsTheIdentifierWithItsZero)
{
    fake::Host host;
    fake::Object& object = host.make ("hostObject", { "automation", "controller2" });
    AAX_VAutomationDelegate automation (static_cast<IACFUnknown*> (object.unknown()));

    char gain[32] = "Gain";
    // The identifier "Gain" in a 32-byte buffer is accepted.
    EXPECT_EQ (automation.ReportNameChange (gain), 0);
    const auto sent = fake::callsTo ("controller2", 20);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (uint32_t (sent[0].integer (0)), 0x4158706Eu);   // 'AXpn'
    // Argument 1 is the caller's own buffer, not a copy.
    EXPECT_EQ (sent[0].pointer<const char> (1), gain);
    // The length sent is 5: the four characters of "Gain" plus the terminating zero.
    EXPECT_EQ (sent[0].integer (2), 5);

    char empty[32] = {};
    char full[32];
    std::memset (full, 'x', sizeof (full));
    // An empty identifier, and a buffer with no zero within its 32 bytes, are both refused with
    // -20001; the unchanged call count shows neither reached the host.
    EXPECT_EQ (automation.ReportNameChange (empty), -20001);
    EXPECT_EQ (automation.ReportNameChange (full), -20001);
    EXPECT_EQ (fake::callsTo ("controller2", 20).size(), 1u);

    // An object without controller2 answers -20009, even for an identifier that was accepted
    // above.
    fake::Object& older = host.make ("hostObject", { "automation" });
    AAX_VAutomationDelegate withoutV2 (static_cast<IACFUnknown*> (older.unknown()));
    EXPECT_EQ (withoutV2.ReportNameChange (gain), -20009);
}

TEST (HostForwarding, ViewContainerKeepsTheReferencesItsQueriesAdded)
{
    fake::Host host;
    fake::Object& container = host.make ("container", { "view1", "view2", "view3" });
    {
        // The wrapper is destroyed at once, yet the object still holds 3 references, one per
        // version the wrapper queried.
        AAX_VViewContainer wrapper (static_cast<IACFUnknown*> (container.unknown()));
    }
    EXPECT_EQ (container.references(), 3);

    // A wrapper on a null unknown answers 0 for QueryType, and 0 for RequestViewSize even with a
    // null size.
    AAX_VViewContainer none (nullptr);
    EXPECT_EQ (none.QueryType(), 0);
    EXPECT_EQ (none.RequestViewSize (nullptr), 0);
}

TEST (HostForwarding, HostProcessorDelegateHoldsTheNewestVersionInEveryField)
{
    fake::Host host;
    fake::Object& object = host.make ("hostObject", { "hostProcessor1", "hostProcessor2", "hostProcessor3" });
    {
        AAX_VHostProcessorDelegate delegate (static_cast<IACFUnknown*> (object.unknown()));
        // There are three references, yet only hostProcessor3 was queried, and only once: the
        // newest version's pointer fills every field, each with its own reference.
        EXPECT_EQ (object.references(), 3);
        EXPECT_EQ (object.queries ("hostProcessor3"), 1);
        EXPECT_EQ (object.queries ("hostProcessor1"), 0);
        delegate.Op1 (w, w, w, w);
        ASSERT_EQ (fake::calls().size(), 1u);
        EXPECT_EQ (fake::calls()[0].interfaceName, "hostProcessor3");   // older operations run through the newest
    }
    // Destroying the delegate releases all three.
    EXPECT_EQ (object.references(), 0);
}

TEST (HostForwarding, PageTablesAreCreatedThroughTheFactoryAndFailCleanly)
{
    fake::Host host;
    // The page-table class answers two versions.
    host.offerClass ("DBC22879-A24E-4AC6-9721-938B72D8E81B", "pageTable", { "pageTable1", "pageTable2" });
    // The controller's factory is the host's own.
    fake::Object& controllerObject = host.make ("hostObject", { "controller1", "pageTableController1", "pageTableController2" });
    // The controller answers the factory's interface identifier with the host's own factory face,
    // so page tables come from the offered class.
    controllerObject.answerWith (fake::id ("382B6A96-7FD0-11D6-BCFE-00306542A024"), host.unknown().face ("factory"));
    {
        AAX_VController controller (static_cast<IACFUnknown*> (controllerObject.unknown()));
        // Op25 creates a table through the factory and hands ownership to the caller.
        std::unique_ptr<AAX_IPageTable> table (controller.Op25 (w, w, w, w, w));
        ASSERT_NE (table, nullptr);
        const auto made = fake::callsTo ("pageTableController1", 3);
        ASSERT_EQ (made.size(), 1u);
        EXPECT_NE (made[0].words.at (5), 0u);   // the blank table follows the operation's own arguments
        // The table's op 10 runs through its pageTable2 version and answers 0.
        EXPECT_EQ (table->Op (10, w, w, w, w), 0);
        EXPECT_EQ (host.objectsNamed ("pageTable").at (0)->references(), 2);   // the wrapper's two versions

        // Slot 5 of pageTableController2 now fails with -1, so Op27 returns null.
        controllerObject.returns ("pageTableController2", 5, -1);
        EXPECT_EQ (controller.Op27 (w, w, w, w, w, w, w), nullptr);
        EXPECT_EQ (host.objectsNamed ("pageTable").at (1)->references(), 0);   // released after the failure
    }
    // Deleting the table releases both references it held.
    EXPECT_EQ (host.objectsNamed ("pageTable").at (0)->references(), 0);

    // This object does not answer the factory identifier, so no table can be made and Op26 returns
    // null.
    fake::Object& withoutFactory = host.make ("hostObject", { "controller1", "pageTableController1" });
    AAX_VController controller (static_cast<IACFUnknown*> (withoutFactory.unknown()));
    EXPECT_EQ (controller.Op26 (w, w, w, w), nullptr);
}
