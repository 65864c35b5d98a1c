// The description-side wrappers: property maps, process-procedure registration, the collection.
#include "AaxTestSupport.h"
#include "aax/host/AAX_VCollection.h"
#include <gtest/gtest.h>

namespace
{
    // The fake host's unknown is the root from which each wrapper finds the host interfaces it
    // uses.
    IACFUnknown* unknownOf (fake::Host& host) { return static_cast<IACFUnknown*> (host.unknownPointer()); }

    // Offers the component class under its class identifier, with only the listed interface
    // versions answering.
    void offerComponents (fake::Host& host, const std::vector<std::string>& versions)
    {
        host.offerClass ("94872C3D-95BC-413D-D0DB-D9B12AAD0CCA", "component", versions);
    }
}

TEST (PropertyMap, NewStemFormatsNeedAHostThatKnowsTheDescriptionHost)
{
    // One row per write: the property, the value, whether the host offers descriptionHost, and the
    // result WriteProperty must return.
    struct Case { int32_t property; uint32_t value; bool descriptionHost; AAX_Result expected; };
    // Only the value 0x000D0002 written to property 51 or 52 is refused, and only when
    // descriptionHost is absent; 0x000C0002, 0xFFFF0000, 0xFF9C0000 and property 50 all go
    // through.
    const Case cases[] = {
        { 51, 0x000D0002, false, -20039 },
        { 52, 0x000D0002, false, -20039 },
        { 51, 0x000D0002, true, 0 },
        { 51, 0x000C0002, false, 0 },
        { 51, 0xFFFF0000, false, 0 },
        { 51, 0xFF9C0000, false, 0 },
        { 50, 0x000D0002, false, 0 },
    };
    for (const auto& c : cases)
    {
        // Each case gets a new host, so the call count checked below starts from zero every time.
        fake::Host host;
        host.offerPropertyMaps ({ "map1", "map2", "map3" });
        if (c.descriptionHost)
            host.unknown().add (fake::interface ("descriptionHost"));
        std::unique_ptr<AAX_VPropertyMap> map (AAX_VPropertyMap::Create (unknownOf (host)));
        ASSERT_NE (map, nullptr);
        EXPECT_EQ (map->WriteProperty (c.property, int32_t (c.value)), c.expected) << c.property << " " << c.value;
        // A refused write never reaches map1 position 4; an accepted one reaches it exactly once.
        EXPECT_EQ (fake::callsTo ("map1", 4).size(), c.expected == 0 ? 1u : 0u);
    }
}

TEST (PropertyMap, PointerPropertiesStayLocalWithoutTheThirdVersion)
{
    fake::Host host;
    // Without map3 on offer, the wrapper keeps pointer properties itself.
    host.offerPropertyMaps ({ "map1", "map2" });
    std::unique_ptr<AAX_VPropertyMap> map (AAX_VPropertyMap::Create (unknownOf (host)));
    int target = 0;
    // Property 36 is stored locally and read back as the same pointer.
    EXPECT_EQ (map->WritePointerProperty (36, &target), 0);
    const void* read = nullptr;
    EXPECT_TRUE (map->ReadPointerProperty (36, &read));
    EXPECT_EQ (read, &target);
    // An unwritten property reads false, and so does a null out-pointer, even for the written
    // property.
    EXPECT_FALSE (map->ReadPointerProperty (37, &read));
    EXPECT_FALSE (map->ReadPointerProperty (36, nullptr));
    // Property 43 is refused with -20009 while there is no map3, and still no host version is
    // called.
    EXPECT_EQ (map->WritePointerProperty (43, &target), -20009);
    EXPECT_TRUE (fake::callsTo ("map1").empty() && fake::callsTo ("map2").empty());

    // Once map3 is on offer, a newly created map sends pointer writes to the host instead of
    // keeping them.
    host.offerPropertyMaps ({ "map1", "map2", "map3" });
    std::unique_ptr<AAX_VPropertyMap> newer (AAX_VPropertyMap::Create (unknownOf (host)));
    EXPECT_EQ (newer->WritePointerProperty (43, &target), 0);   // the host decides
    EXPECT_EQ (fake::callsTo ("map3", 9).size(), 1u);
    // The newest interface is the map3 face of the most recently created property-map object.
    EXPECT_EQ (newer->NewestHostInterface(), host.objectsNamed ("propertyMap").back()->face ("map3"));
}

TEST (PropertyMap, WithoutAFactoryNoMapIsMadeAndCreatorsKeepNull)
{
    fake::Host host;
    // With the factory gone, no wrapper can create a host object.
    host.unknown().remove ("factory");
    EXPECT_EQ (AAX_VPropertyMap::Create (unknownOf (host)), nullptr);
    AAX_VCollection collection (unknownOf (host));
    EXPECT_EQ (collection.CreatePropertyMap(), nullptr);
    // The effect descriptor wrapper is still made, but its host operations answer -20004 and it
    // yields no property map; registering it fails the same way.
    AAX_IEffectDescriptor* effect = collection.CreateEffectDescriptor();
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (effect->AddDisplayName ("x"), -20004);
    EXPECT_EQ (effect->CreatePropertyMap(), nullptr);
    EXPECT_EQ (collection.RegisterEffect ("id", effect), -20004);
}

TEST (ProcessProcedures, TheThirdComponentVersionRegistersThemAllAtOnce)
{
    fake::Host host;
    offerComponents (host, { "component1", "component2", "component3" });
    host.offerPropertyMaps ({ "map1", "map2", "map3" });
    AAX_VComponentDescriptor component (unknownOf (host));
    AAX_IPropertyMap* map = component.CreatePropertyMap();
    // When component3 is offered, the whole property map goes to the host in one call at position
    // 20, and the per-procedure call at component1 position 16 is never used.
    map->WriteProperty (13, 1);
    int32_t ids[4] = {};
    EXPECT_EQ (component.AddProcessProcsFromProperties (map, ids, 4), 0);
    EXPECT_EQ (fake::callsTo ("component3", 20).size(), 1u);
    EXPECT_TRUE (fake::callsTo ("component1", 16).empty());
}

namespace
{
    void nativeProcess (void* const*, const void*) {}

    // Offers component versions 1 and 2 only, so registration takes the manual path through
    // component1 positions 16 and 17.
    struct ManualFixture
    {
        fake::Host host;
        std::unique_ptr<AAX_VComponentDescriptor> component;
        AAX_IPropertyMap* map = nullptr;
        // Each answered registration writes nextId and then increments it, so the first id handed
        // out is 100.
        int32_t nextId = 100;

        ManualFixture()
        {
            offerComponents (host, { "component1", "component2" });
            host.offerPropertyMaps ({ "map1", "map2", "map3" });
            component = std::make_unique<AAX_VComponentDescriptor> (unknownOf (host));
            // Builds handlers that write the next id through the out-pointer at argument out (4
            // for the native call, 5 for the TI call) and answer 0.
            auto answerWithId = [this] (size_t out) {
                return [this, out] (const fake::Call& c) -> int64_t { *c.pointer<int32_t> (out) = nextId++; return 0; };
            };
            host.objectsNamed ("component").at (0)->on ("component1", 16, answerWithId (4)).on ("component1", 17, answerWithId (5));
            // Created through the component, this map is the first property-map object on the
            // host.
            map = component->CreatePropertyMap();
        }
    };
}

TEST (ProcessProcedures, ManualRegistrationPassesACopyWithoutTheNativeBufferLength)
{
    ManualFixture f;
    f.map->WriteProperty (13, 1);
    f.map->WriteProperty (54, 512);
    f.map->WriteProperty (20, 7);
    // Stores the function's address, which is later compared with what the host receives.
    f.map->WritePointerProperty (36, reinterpret_cast<const void*> (&nativeProcess));

    // Pre-filled with -1 so the test can tell which slots were written.
    int32_t ids[2] = { -1, -1 };
    EXPECT_EQ (f.component->AddProcessProcsFromProperties (f.map, ids, 2), 0);
    // One procedure gives id 100, followed by the 0 that ends the list, so capacity 2 just fits.
    EXPECT_EQ (ids[0], 100);
    EXPECT_EQ (ids[1], 0);

    const auto registered = fake::callsTo ("component1", 16);
    ASSERT_EQ (registered.size(), 1u);
    // The host gets the process function as argument 0 and, as argument 1, the map3 face of a
    // second property map.
    EXPECT_EQ (registered[0].pointer<void> (0), reinterpret_cast<void*> (&nativeProcess));
    auto maps = f.host.objectsNamed ("propertyMap");
    ASSERT_EQ (maps.size(), 2u);   // the original and its copy
    EXPECT_EQ (registered[0].pointer<void> (1), maps[1]->face ("map3"));
    // Property 54 is left out of the copy while property 20 is carried over.
    EXPECT_EQ (maps[1]->values.count (54), 0u);
    EXPECT_EQ (maps[1]->values.at (20), 7);
    EXPECT_EQ (maps[0]->values.at (54), 512);   // the original keeps it
}

TEST (ProcessProcedures, ManualRegistrationReportsAFullArrayAndMissingProcedures)
{
    fake::Host host;
    // Captures the trace messages that registration emits, read back through aaxtest::traces().
    aaxtest::ScopedHostServices services (host);
    offerComponents (host, { "component1" });
    host.offerPropertyMaps ({ "map1", "map2", "map3" });
    AAX_VComponentDescriptor component (unknownOf (host));
    AAX_IPropertyMap* map = component.CreatePropertyMap();
    // Properties 13 and 15 each lead to one host registration, at positions 16 and 17.
    map->WriteProperty (13, 1);
    map->WriteProperty (15, 1);

    int32_t ids[2] = { -1, -1 };
    EXPECT_EQ (component.AddProcessProcsFromProperties (map, ids, 2), -20046);   // two new IDs leave no room for the 0
    // On this failure the caller's array is left untouched, even though both host registrations
    // have already happened.
    EXPECT_EQ (ids[0], -1);
    EXPECT_EQ (fake::callsTo ("component1", 16).size(), 1u);
    EXPECT_EQ (fake::callsTo ("component1", 17).size(), 1u);

    std::vector<std::string> texts;
    // Every trace carries the level 0x08000000; their texts are collected in order.
    for (const auto& t : aaxtest::traces())
    {
        EXPECT_EQ (t.first, 0x08000000);
        texts.push_back (t.second);
    }
    // One message per property that the manual path looks for and does not find, in this order.
    EXPECT_EQ (texts, (std::vector<std::string> {
        "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_NativeProcessProc",
        "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_TIDLLFileName",
        "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_TIProcessProc" }));

    // A host refusal ends the registration with its result.
    host.objectsNamed ("component").at (0)->returns ("component1", 16, -5);
    // With room for four ids, the -5 that the host returns at position 16 is what comes back.
    EXPECT_EQ (component.AddProcessProcsFromProperties (map, ids, 4), -5);
    EXPECT_EQ (component.AddProcessProcsFromProperties (nullptr, ids, 4), -20004);
}

TEST (ProcessProcedures, CapacityOneWithOneNewIdIsFull)
{
    ManualFixture f;
    // Property 14 alone yields one new id, so with capacity 1 there is no slot left for the
    // closing 0.
    f.map->WriteProperty (14, 1);
    int32_t ids[2] = { -1, -1 };
    EXPECT_EQ (f.component->AddProcessProcsFromProperties (f.map, ids, 1), -20046);
    // A null array with capacity 0 is accepted with result 0.
    EXPECT_EQ (f.component->AddProcessProcsFromProperties (f.map, nullptr, 0), 0);
}

TEST (Collection, HostDefinitionAttributeMustBeFourBytes)
{
    fake::Host host;
    AAX_VCollection withoutDefinition (unknownOf (host));
    uint32_t value = 0;
    // Without hostDefinition the result is -20004, while a null out-pointer gives -20044 instead.
    EXPECT_EQ (withoutDefinition.Op8 (&value), -20004);
    EXPECT_EQ (withoutDefinition.Op8 (nullptr), -20044);

    fake::Host other;
    other.unknown().add (fake::interface ("hostDefinition"));
    uint32_t reportedSize = 8;
    // Position 4 reports the attribute's size and position 5 writes its value, both through
    // argument 2.
    other.unknown().on ("hostDefinition", 4, [&reportedSize] (const fake::Call& c) { *c.pointer<uint32_t> (2) = reportedSize; return 0; });
    other.unknown().on ("hostDefinition", 5, [] (const fake::Call& c) { *c.pointer<uint32_t> (2) = 0xABCD; return 0; });
    AAX_VCollection collection (unknownOf (other));
    // A reported size of 8 is refused with -20043; only a size of 4 lets the value through, as the
    // next call shows.
    EXPECT_EQ (collection.Op8 (&value), -20043);
    reportedSize = 4;
    EXPECT_EQ (collection.Op8 (&value), 0);
    EXPECT_EQ (value, 0xABCDu);
    // Op11 hands back the host's hostDefinition face itself.
    EXPECT_EQ (collection.Op11(), other.unknown().face ("hostDefinition"));
}

TEST (Collection, RegistersEffectsAndDeletesEverythingItCreated)
{
    fake::Host host;
    host.unknown().add (fake::interface ("descriptionHost"));
    host.offerClass ("89882C2D-77BC-42EF-707B-7981B7BD0CCA", "collection", { "collection" });
    host.offerClass ("89872C2D-75BC-423F-401B-F9A1BAAD0CCA", "effect", { "effect1", "effect2" });
    offerComponents (host, { "component1", "component2", "component3" });
    host.offerPropertyMaps ({ "map1", "map2", "map3" });
    {
        AAX_VCollection collection (unknownOf (host));
        EXPECT_NE (collection.GetDescriptionHost(), nullptr);
        // A null effect is refused with -20004.
        EXPECT_EQ (collection.RegisterEffect ("com.corvellaaudio.CALutora", nullptr), -20004);

        // Each of the two rounds builds an effect with one component, gives each its own property
        // map, and registers the effect under the same identifier.
        for (int i = 0; i < 2; ++i)
        {
            AAX_IEffectDescriptor* effect = collection.CreateEffectDescriptor();
            AAX_IComponentDescriptor* component = effect->CreateComponentDescriptor();
            component->CreatePropertyMap();
            effect->AddComponent (component);
            effect->CreatePropertyMap();
            EXPECT_EQ (collection.RegisterEffect ("com.corvellaaudio.CALutora", effect), 0);
        }
        // The collection's own property map is one more object the collection has to delete.
        collection.CreatePropertyMap();
        const auto registered = fake::callsTo ("collection", 7);
        ASSERT_EQ (registered.size(), 2u);
        EXPECT_EQ (registered[0].texts.at (0), "com.corvellaaudio.CALutora");
        // Registration passes the effect1 face of the first effect object.
        EXPECT_EQ (registered[0].pointer<void> (1), host.objectsNamed ("effect").at (0)->face ("effect1"));
        // AddComponent, at effect1 position 3, receives the first component object's component1
        // face.
        EXPECT_EQ (fake::callsTo ("effect1", 3).at (0).pointer<void> (0), host.objectsNamed ("component").at (0)->face ("component1"));
        // References are held while the collection lives; destroying it releases all of them,
        // including those held by descriptors it created.
        EXPECT_GT (host.liveReferences(), 0);
    }
    EXPECT_EQ (host.liveReferences(), 0);
    EXPECT_EQ (host.objectsNamed ("effect").size(), 2u);
    EXPECT_EQ (host.objectsNamed ("component").size(), 2u);
}

TEST (DescriptionHost, FeaturesAreAskedOnlyOfAHostThatKnowsThem)
{
    fake::Host plain;
    AAX_VCollection withoutFeatures (unknownOf (plain));
    // A host without descriptionHost gives no description host at all.
    EXPECT_EQ (withoutFeatures.GetDescriptionHost(), nullptr);

    fake::Host host;
    host.unknown().add (fake::interface ("descriptionHost"));
    // The feature object offers featureInfo and all three property-map versions.
    fake::Object& feature = host.make ("feature", { "featureInfo", "map1", "map2", "map3" });
    // Position 3 of descriptionHost writes the feature's unknown through argument 1 and succeeds.
    host.unknown().on ("descriptionHost", 3, [&feature] (const fake::Call& c) {
        *c.pointer<void*> (1) = feature.unknown();
        return 0;
    });
    // Reports support level 2 through argument 0.
    feature.on ("featureInfo", 3, [] (const fake::Call& c) { *c.pointer<int32_t> (0) = 2; return 0; });
    // Position 4 hands back the feature's own unknown, from which the copied property map is
    // built.
    feature.on ("featureInfo", 4, [&feature] (const fake::Call& c) { *c.pointer<void*> (0) = feature.unknown(); return 0; });

    AAX_VCollection collection (unknownOf (host));
    // The caller owns the returned feature info.
    std::unique_ptr<AAX_IFeatureInfo> info (collection.GetDescriptionHost()->QueryFeature (AAX_Feature_StemFormat));
    ASSERT_NE (info, nullptr);
    EXPECT_TRUE (IsEqualIID (*info->ID(), AAX_Feature_StemFormat));
    int32_t level = 0;
    EXPECT_EQ (info->QuerySupportLevel (&level), 0);
    EXPECT_EQ (level, 2);
    std::unique_ptr<AAX_IPropertyMap> properties (info->CopyProperties());
    ASSERT_NE (properties, nullptr);
    // The copied properties reach the feature's map3 face as their newest interface.
    EXPECT_EQ (properties->NewestHostInterface(), feature.face ("map3"));

    // When the host's feature query fails, QueryFeature returns null.
    host.unknown().returns ("descriptionHost", 3, -1);
    EXPECT_EQ (collection.GetDescriptionHost()->QueryFeature (AAX_Feature_StemFormat), nullptr);
}
