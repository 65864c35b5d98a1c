// The ACF entry points and plug-in registration.
#include "AaxTestSupport.h"
#include "aax/common/AAX_Exception.h"
#include "aax/host/AAX_VHostServices.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
    // Hands the module the fake host's unknown object, which is the host pointer every ACF entry
    // point in these tests receives.
    IACFUnknown* unknownOf (fake::Host& host) { return static_cast<IACFUnknown*> (host.unknownPointer()); }

    // Offers the two classes that registration asks the host factory for: a collection object
    // answering both the collection and the plug-in definition interfaces, and an effect object
    // with both effect versions. Each request builds a new object, so tests read the newest one.
    void offerCollection (fake::Host& host)
    {
        host.offerClass ("89882C2D-77BC-42EF-707B-7981B7BD0CCA", "collection", { "collection", "pluginDefinition" });
        host.offerClass ("89872C2D-75BC-423F-401B-F9A1BAAD0CCA", "effect", { "effect1", "effect2" });
    }

    // Members are built in order, so the module starts against this host's services before SetUp
    // runs and shuts down before the host is destroyed. TearDown clears the shared description so
    // the next test describes nothing.
    struct RegistrationFixture : ::testing::Test
    {
        fake::Host host;
        aaxtest::ScopedHostServices services { host };

        void SetUp() override { offerCollection (host); }
        void TearDown() override { aaxtest::describeEffects() = nullptr; }

        // Only the trace calls the module made to a services face since the call log was last
        // cleared.
        std::vector<std::pair<int32_t, std::string>> registrationTraces()
        {
            return aaxtest::traces();
        }
    };
}

// Entry points that need no host still answer. The class-factory request refuses null arguments
// with -20009 and clears its output, and component registration writes 0. With no live objects,
// ACFCanUnloadNow reports 0.
TEST (ModuleEntry, FixedAnswers)
{
    uint64_t version = 0;
    EXPECT_EQ (ACFGetSDKVersion (&version), 0);
    EXPECT_EQ (version, 0x0000020601345598ull);

    // Outputs are seeded with non-null values so the checks prove that the entry points write them
    // rather than leave them.
    void* factory = reinterpret_cast<void*> (1);
    EXPECT_EQ (ACFGetClassFactory (nullptr, nullptr, nullptr, &factory), -20009);
    EXPECT_EQ (factory, nullptr);

    uint64_t component = 5;
    EXPECT_EQ (ACFRegisterComponent (nullptr, 0, &component), 0);
    EXPECT_EQ (component, 0u);

    EXPECT_EQ (ACFShutdown (nullptr), 0);   // without a start-up
    EXPECT_EQ (ACFCanUnloadNow(), 0);
}

// A null host is the signal to tear down: before any start-up it leaves the services unset, and
// after one it deletes them.
TEST (ModuleEntry, StartupCreatesTheServicesOnceAndANullHostDeletesThem)
{
    fake::Host host;
    host.offerClass ("88882C2D-EBBC-42EF-C0AB-8981B0BD0CCA", "services", { "services1", "services2", "services3" });

    EXPECT_EQ (ACFStartup (nullptr), 0);
    EXPECT_EQ (sHostServices, nullptr);
    EXPECT_EQ (ACFStartup (unknownOf (host)), 0);
    AAX_VHostServices* first = sHostServices;
    ASSERT_NE (first, nullptr);
    // A second start-up with a host keeps the existing services object instead of replacing it.
    EXPECT_EQ (ACFStartup (unknownOf (host)), 0);
    EXPECT_EQ (sHostServices, first);
    EXPECT_EQ (host.objectsNamed ("services").size(), 3u);
    EXPECT_EQ (ACFStartup (nullptr), 0);
    EXPECT_EQ (sHostServices, nullptr);
    // The sum covers every host object, the host's own unknown included, so zero shows that
    // teardown released each reference the module took.
    EXPECT_EQ (host.liveReferences(), 0);
}

TEST_F (RegistrationFixture, SuccessHandsTheHostTheDefinitionWithOneReference)
{
    // Describes one effect. The package title is added twice so that the check below shows
    // duplicates are passed on to the host rather than merged.
    aaxtest::describeEffects() = [] (AAX_ICollection* collection) {
        AAX_IEffectDescriptor* effect = collection->CreateEffectDescriptor();
        collection->RegisterEffect ("com.corvellaaudio.CALutora", effect);
        collection->SetManufacturer ("Corvella Audio");
        collection->AddPackageTitle ("CA Lutora");
        collection->AddPackageTitle ("CA Lutora");
        collection->SetPackageRevision (0x00010007);
        return AAX_Result (0);
    };
    IACFUnknown* definition = nullptr;
    EXPECT_EQ (ACFRegisterPlugin (unknownOf (host), &definition), 0);
    fake::Object* hostCollection = host.objectsNamed ("collection").at (0);
    EXPECT_EQ (definition, hostCollection->face ("pluginDefinition"));
    EXPECT_EQ (hostCollection->references(), 1);   // the definition's reference only
    // The host created the effect descriptor, but it holds no reference once registration is done.
    EXPECT_EQ (host.objectsNamed ("effect").at (0)->references(), 0);
    EXPECT_EQ (fake::callsTo ("collection", 9).size(), 2u);
    // The package revision arrives as the first integer argument of collection operation 10.
    EXPECT_EQ (fake::callsTo ("collection", 10).at (0).integer (0), 0x00010007);
    EXPECT_TRUE (registrationTraces().empty());
}

// Covers each way GetEffectDescriptions can fail through ACFRegisterPlugin. A returned -20004, the
// null-object code the trace names, comes back unchanged with a throw trace and a catch trace. Any
// thrown value becomes -20042 with one catch trace carrying its message, or "unknown" for a
// non-exception.
TEST_F (RegistrationFixture, FailuresBecomeResultCodesWithTraces)
{
    struct Case
    {
        const char* label;
        std::function<AAX_Result (AAX_ICollection*)> describe;
        AAX_Result expected;
        std::vector<std::pair<int32_t, std::string>> traces;
    };
    const std::string nullObject = "AAX_ERROR_NULL_OBJECT (-20004)";
    const Case cases[] = {
        { "no effect descriptor", [] (AAX_ICollection*) { return AAX_Result (-20004); }, -20004,
          { { 0x04000000, "AAX_CheckedResult - throwing " + nullObject }, { 0x08000000, "AAXRegisterPlugin exception caught: " + nullObject } } },
        { "library exception", [] (AAX_ICollection*) -> AAX_Result { throw AAX::Exception::Any ("broken"); }, -20042,
          { { 0x08000000, "AAXRegisterPlugin exception caught: broken" } } },
        { "standard exception", [] (AAX_ICollection*) -> AAX_Result { throw std::runtime_error ("no memory"); }, -20042,
          { { 0x08000000, "AAXRegisterPlugin exception caught: no memory" } } },
        { "anything else", [] (AAX_ICollection*) -> AAX_Result { throw 3; }, -20042,
          { { 0x08000000, "AAXRegisterPlugin exception caught: unknown" } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The Host constructor clears the log only once, so each case clears it again to see only
        // its own traces.
        fake::calls().clear();
        aaxtest::describeEffects() = c.describe;
        IACFUnknown* definition = reinterpret_cast<IACFUnknown*> (1);
        EXPECT_EQ (ACFRegisterPlugin (unknownOf (host), &definition), c.expected);
        EXPECT_EQ (registrationTraces(), c.traces);
        // Each case builds a fresh collection object, and back() is the newest one.
        EXPECT_EQ (host.objectsNamed ("collection").back()->references(), 0);   // the collection is gone
    }
}

TEST_F (RegistrationFixture, AHostCollectionWithoutADefinitionIsANullObject)
{
    // Offering the same class ID again replaces the earlier offer, so the new collection lacks the
    // plug-in definition interface and the query for it fails.
    host.offerClass ("89882C2D-77BC-42EF-707B-7981B7BD0CCA", "collection", { "collection" });
    IACFUnknown* definition = reinterpret_cast<IACFUnknown*> (1);
    EXPECT_EQ (ACFRegisterPlugin (unknownOf (host), &definition), -20004);
    EXPECT_EQ (definition, nullptr);
    // Two traces, as in the -20004 failure case above.
    EXPECT_EQ (registrationTraces().size(), 2u);

    // Constructing this second host also clears the shared call log.
    fake::Host withoutFactory;
    // Without a factory face the module cannot create the collection at all, and that is also
    // reported as -20004.
    withoutFactory.unknown().remove ("factory");
    EXPECT_EQ (ACFRegisterPlugin (unknownOf (withoutFactory), &definition), -20004);
}
