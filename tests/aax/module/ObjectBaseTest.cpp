// Reference counting, interface queries and the live-object count of the COM-style base.
#include "AaxTestSupport.h"
#include "aax/module/CACFClassFactory.h"
#include <gtest/gtest.h>

namespace
{
    // Counted itself answers IID_Second, while nothing answers IID_Other, so queries for it
    // exercise the refusal path.
    const acfIID IID_Second = AAX::MakeIID ("11111111-2222-3333-4444-555555555555");
    const acfIID IID_Other = AAX::MakeIID ("99999999-2222-3333-4444-555555555555");

    class ISecond : public IACFUnknown
    {
    public:
        virtual int32_t Answer() = 0;
    };

    // An object with one interface of its own, built as every object handed to the host is.
    class Counted : public ISecond, public CACFUnknown
    {
    public:
        // The flag pointer may be null. When it is set, the destructor marks it so a test can
        // observe that the last release deleted the object.
        explicit Counted (bool* deleted) : deletedFlag (deleted) {}
        ~Counted() override { if (deletedFlag != nullptr) *deletedFlag = true; }

        AAX_DECLARE_OUTER_UNKNOWN
        int32_t Answer() override { return 42; }

        // Answers ISecond itself and passes every other ID to the base, which the tests show
        // answers the unknown ID with a single identity and refuses the rest.
        AAX_Result QueryInterfaceInternal (const acfIID& iid, void** out) override
        {
            if (IsEqualIID (iid, IID_Second))
                return ProvideInterface (static_cast<ISecond*> (this), out);
            return CACFUnknown::QueryInterfaceInternal (iid, out);
        }

    private:
        bool* deletedFlag;
    };
}

// A new object holds no references yet already counts as live. ACFCanUnloadNow reports that same
// live count, so a module with objects alive answers non-zero.
TEST (ObjectBase, CountStartsAtZeroAndTheLastReleaseDeletesAndRestoresTheLiveCount)
{
    const int32_t before = GetActiveObjectCount();
    bool deleted = false;
    auto* object = new Counted (&deleted);
    EXPECT_EQ (object->ReferenceCount(), 0);
    EXPECT_EQ (GetActiveObjectCount(), before + 1);
    EXPECT_EQ (ACFCanUnloadNow(), before + 1);

    // The object is reached only through its ISecond base.
    ISecond* second = object;
    EXPECT_EQ (second->AddRef(), 1u);
    EXPECT_EQ (second->AddRef(), 2u);
    EXPECT_EQ (second->Release(), 1u);
    EXPECT_FALSE (deleted);
    // Dropping from 1 to 0 deletes the object, which both the flag and the restored live count
    // show.
    EXPECT_EQ (second->Release(), 0u);
    EXPECT_TRUE (deleted);
    EXPECT_EQ (GetActiveObjectCount(), before);
}

TEST (ObjectBase, QueriesAnswerOwnInterfacesAndOneUnknownAndRefuseOthers)
{
    auto* object = new Counted (nullptr);
    ISecond* second = object;
    second->AddRef();

    // Seeded with a non-null value so the refusal is seen to clear the output.
    void* out = reinterpret_cast<void*> (1);
    EXPECT_EQ (second->QueryInterface (IID_Other, &out), int32_t (0x80000004u));
    EXPECT_EQ (out, nullptr);

    void* unknownThroughSecond = nullptr;
    void* unknownThroughPrivate = nullptr;
    void* secondAgain = nullptr;
    // Walking from unknown to ISecond and back to unknown must land on the same pointer, the
    // object's private unknown, whichever interface the walk starts from.
    ASSERT_EQ (second->QueryInterface (IID_IACFUnknown, &unknownThroughSecond), 0);
    ASSERT_EQ (static_cast<IACFUnknown*> (unknownThroughSecond)->QueryInterface (IID_Second, &secondAgain), 0);
    ASSERT_EQ (static_cast<ISecond*> (secondAgain)->QueryInterface (IID_IACFUnknown, &unknownThroughPrivate), 0);
    EXPECT_EQ (unknownThroughSecond, unknownThroughPrivate);   // one identity
    EXPECT_EQ (unknownThroughSecond, object->GetPrivateUnknown());
    EXPECT_EQ (secondAgain, static_cast<ISecond*> (object));
    // Four references: the explicit AddRef plus one for each of the three successful queries.
    EXPECT_EQ (object->ReferenceCount(), 4);

    // A null output slot is rejected with its own code, distinct from the no-interface code above.
    EXPECT_EQ (second->QueryInterface (IID_Second, nullptr), int32_t (0x80000003u));

    static_cast<IACFUnknown*> (unknownThroughSecond)->Release();
    static_cast<IACFUnknown*> (unknownThroughPrivate)->Release();
    static_cast<ISecond*> (secondAgain)->Release();
    // With the three query references returned, this release reaches 0 and deletes the object.
    EXPECT_EQ (second->Release(), 0u);
}

namespace
{
    // The stub counts its calls and answers 7 with a marker pointer, so tests can tell whether the
    // factory reached it and passed its result through.
    int creations = 0;
    AAX_Result create (IACFUnknown*, IACFUnknown*, const acfIID&, void** out)
    {
        ++creations;
        *out = reinterpret_cast<void*> (0x1234);
        return 7;
    }
}

TEST (ObjectBase, ClassFactoryChecksItsArgumentsBeforeCreating)
{
    auto* factory = new CACFClassFactory (&create);
    factory->AddRef();
    // A stack object, used only so the factory sees a non-null first argument.
    Counted first (nullptr);
    IACFUnknown* host = first.GetPrivateUnknown();

    struct Case { IACFUnknown* first; IACFUnknown* outer; const acfIID* iid; bool out; AAX_Result expected; int created; };
    // Without an outer object any ID reaches the creator. With one, only the unknown ID does. A
    // null first argument or a null output slot is rejected before the creator runs.
    const Case cases[] = {
        { host, nullptr, &IID_Other, true, 7, 1 },
        { host, host, &IID_IACFUnknown, true, 7, 1 },
        { host, host, &IID_Other, true, int32_t (0x80040110u), 0 },   // aggregation needs the unknown
        { nullptr, nullptr, &IID_Other, true, int32_t (0x80000003u), 0 },
        { host, nullptr, &IID_Other, false, int32_t (0x80000003u), 0 },
    };
    for (const auto& c : cases)
    {
        creations = 0;
        void* out = reinterpret_cast<void*> (1);
        EXPECT_EQ (factory->CreateInstance (c.first, c.outer, *c.iid, c.out ? &out : nullptr), c.expected);
        EXPECT_EQ (creations, c.created);
        // Only the aggregation refusal is checked for clearing the output.
        if (c.out && c.expected == int32_t (0x80040110u))
            EXPECT_EQ (out, nullptr);
    }

    void* asFactory = nullptr;
    EXPECT_EQ (factory->QueryInterface (IID_IACFClassFactory, &asFactory), 0);
    EXPECT_EQ (asFactory, static_cast<IACFClassFactory*> (factory));
    EXPECT_EQ (factory->QueryInterface (IID_IACFClassFactory, nullptr), int32_t (0x80000003u));
    // Two releases: one for the AddRef above and one for the successful query.
    factory->Release();
    factory->Release();

    // A factory built with no creation function answers 0x8000FFFF instead of calling through a
    // null pointer.
    CACFClassFactory empty (nullptr);
    void* out = nullptr;
    EXPECT_EQ (empty.CreateInstance (host, nullptr, IID_Other, &out), int32_t (0x8000FFFFu));
}
