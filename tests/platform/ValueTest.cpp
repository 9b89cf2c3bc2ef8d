// Value: the argument of messages, timed calls and bindings.
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "EngineFixture.h"

using eng::ObjectRef;
using eng::Value;
using eng::ValueError;
using eng::ValueList;
using eng::ValueTable;
using eng::Vec3;

namespace {

// Gives a test a running engine, needed to create and destroy objects. Tests that need no engine
// use plain TEST under the suite name Value, since GoogleTest rejects TEST and TEST_F sharing one
// suite name.
class ValueTest : public enginetest::EngineFixture {};

// The constructor argument's C++ type decides the kind, not its content: 2.0f is Float although it
// is whole, and a null const char* is String while nullptr is None. All integer widths and
// signednesses tried here end up as Int.
TEST(Value, KindsOfEachConstructor) {
    struct Case {
        const char* what;
        Value v;
        eng::Value::Kind kind;
    };
    const Case cases[] = {
        {"default", Value(), eng::Value::Kind::None},
        {"nullptr", Value(nullptr), eng::Value::Kind::None},
        {"bool", Value(false), eng::Value::Kind::Bool},
        {"int", Value(5), eng::Value::Kind::Int},
        {"long", Value(5L), eng::Value::Kind::Int},
        {"long long", Value(5LL), eng::Value::Kind::Int},
        {"unsigned", Value(5u), eng::Value::Kind::Int},
        {"float", Value(2.5f), eng::Value::Kind::Float},
        {"double", Value(2.5), eng::Value::Kind::Float},
        {"whole float", Value(2.0f), eng::Value::Kind::Float},
        {"C string", Value("x"), eng::Value::Kind::String},
        {"null C string", Value(static_cast<const char*>(nullptr)), eng::Value::Kind::String},
        {"string", Value(std::string("x")), eng::Value::Kind::String},
        {"string view", Value(std::string_view("x")), eng::Value::Kind::String},
        {"vector", Value(Vec3{1, 2, 3}), eng::Value::Kind::Vec3},
        {"object", Value(ObjectRef()), eng::Value::Kind::Object},
        {"list", Value(ValueList{}), eng::Value::Kind::List},
        {"table", Value(ValueTable{}), eng::Value::Kind::Table},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.v.kind(), c.kind);
        // Bool is not a number here, so code that branches on isNumber() must handle booleans
        // separately.
        EXPECT_EQ(c.v.isNumber(), c.kind == eng::Value::Kind::Int || c.kind == eng::Value::Kind::Float);
        // size() counts the elements of a list or table. The one-character strings and the vector
        // therefore give 0 as well, and the list and table in the cases are empty.
        EXPECT_EQ(c.v.size(), 0u);
    }
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).asString(), "");
    EXPECT_STREQ(Value::kindName(eng::Value::Kind::Vec3), "vector");
}

// The strict readers convert between Int and Float only where no value is lost; text, booleans and
// None are not turned into numbers, nor numbers into text or booleans.
TEST(Value, StrictReaders) {
    enum class R { Bool, Int, Int64, Float, String, Vec3, Object, List, Table };
    // Calls the reader named by r and turns its result into text, so that one table can cover
    // readers with different return types. A ValueError passes straight through to the
    // EXPECT_THROW below.
    auto read = [](const Value& v, R r) -> std::string {
        switch (r) {
            case R::Bool: return v.asBool() ? "true" : "false";
            case R::Int: return std::to_string(v.asInt());
            case R::Int64: return std::to_string(v.asInt64());
            case R::Float: return eng::formatFloatForPrint(v.asFloat());
            case R::String: return v.asString();
            case R::Vec3: return Value(v.asVec3()).toString();
            // An empty handle is still of kind Object, so asObject() returns it and it reads
            // "gone". None has another kind and throws instead.
            case R::Object: return v.asObject() ? "object" : "gone";
            case R::List: return std::to_string(v.asList().size());
            case R::Table: return std::to_string(v.asTable().size());
        }
        // Unreachable with the enumerators above, but a switch over an enum does not count as
        // covering all paths, so compilers may warn without this return.
        return "";
    };
    struct Case {
        const char* what;
        Value v;
        R reader;
        const char* expected;  // nullptr: the reader throws ValueError
    };
    // The limits are tested from both sides: 3000000000 exceeds the 32-bit maximum 2147483647, so
    // asInt() throws while asInt64() returns it. 3.0f reads as 3, but 3.5f throws rather than
    // being cut to 3. 1e30f is whole yet far beyond the 64-bit range of about 9.2e18, so it throws
    // too, as do nan and inf.
    const Case cases[] = {
        {"bool", Value(true), R::Bool, "true"},
        {"int as bool", Value(1), R::Bool, nullptr},
        {"string as bool", Value("true"), R::Bool, nullptr},
        {"int", Value(-7), R::Int, "-7"},
        {"whole float as int", Value(3.0f), R::Int, "3"},
        {"negative whole float as int", Value(-2.0f), R::Int, "-2"},
        {"fraction as int", Value(3.5f), R::Int, nullptr},
        {"nan as int", Value(std::numeric_limits<float>::quiet_NaN()), R::Int, nullptr},
        {"inf as int64", Value(std::numeric_limits<float>::infinity()), R::Int64, nullptr},
        {"beyond 32 bits as int", Value(int64_t{3000000000}), R::Int, nullptr},
        {"below 32 bits as int", Value(int64_t{-3000000000}), R::Int, nullptr},
        {"int32 max", Value(2147483647), R::Int, "2147483647"},
        {"beyond 32 bits as int64", Value(int64_t{3000000000}), R::Int64, "3000000000"},
        {"huge float as int64", Value(1e30f), R::Int64, nullptr},
        {"string as int", Value("5"), R::Int, nullptr},
        {"bool as int", Value(true), R::Int, nullptr},
        {"none as int", Value(), R::Int, nullptr},
        {"float", Value(0.25f), R::Float, "0.25"},
        {"int as float", Value(4), R::Float, "4"},
        {"string as float", Value("0.25"), R::Float, nullptr},
        {"string", Value("hi"), R::String, "hi"},
        {"int as string", Value(5), R::String, nullptr},
        {"vector", Value(Vec3{1, 2, 3}), R::Vec3, "(1, 2, 3)"},
        {"list as vector", Value(ValueList{1, 2, 3}), R::Vec3, nullptr},
        {"empty object", Value(ObjectRef()), R::Object, "gone"},
        {"none as object", Value(), R::Object, nullptr},
        {"list", Value(ValueList{1, 2}), R::List, "2"},
        {"table as list", Value(ValueTable{{"a", 1}}), R::List, nullptr},
        {"table", Value(ValueTable{{"a", 1}}), R::Table, "1"},
        {"list as table", Value(ValueList{}), R::Table, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.expected) {
            EXPECT_EQ(read(c.v, c.reader), c.expected);
        } else {
            EXPECT_THROW(read(c.v, c.reader), ValueError);
        }
    }
    // The message says what was wanted and what was there.
    try {
        (void)Value("abc").asInt();
        // Reached only if asInt() did not throw. Without it the test would pass silently, as the
        // checks on the message sit in the handler.
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("int"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"abc\""), std::string::npos) << e.what();
    }
    // List access by position is checked.
    Value list = ValueList{1, "b"};
    EXPECT_EQ(list[1].asString(), "b");
    // The list has two elements, so index 2 is the first one past the end. The next line shows
    // that indexing a value that is no list raises the same error type.
    EXPECT_THROW((void)list[2], ValueError);
    EXPECT_THROW((void)Value(3)[0], ValueError);
}

TEST(Value, IntAndFloatStayApartInALists) {
    // Pairs that compare equal as plain C++ numbers, such as 1 and 1.0f or -0.0f and 0, must keep
    // different kinds side by side. The shifted element is 1099511627776, which needs more than 32
    // bits and is still Int.
    Value list = ValueList{1, 1.0f, 2.5, int64_t{1} << 40, -0.0f, 0};
    const eng::Value::Kind kinds[] = {eng::Value::Kind::Int, eng::Value::Kind::Float, eng::Value::Kind::Float,
                                      eng::Value::Kind::Int, eng::Value::Kind::Float, eng::Value::Kind::Int};
    ASSERT_EQ(list.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(list[i].kind(), kinds[i]) << i;
    // Equality compares the kind before the number counts, so the integer 1 and the float 1.0f
    // differ. Code looking up a value in a list has to use the matching kind.
    EXPECT_NE(Value(1), Value(1.0f));
    EXPECT_NE(list[0], list[1]);
    EXPECT_EQ(list[3].asInt64(), int64_t{1} << 40);
    // Copies keep each element's kind.
    Value copy = list;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(copy[i].kind(), kinds[i]) << i;
    EXPECT_EQ(copy, list);
    // Tables too.
    Value table = ValueTable{{"i", 2}, {"f", 2.0f}};
    EXPECT_TRUE(table.asTable().at("i").isInt());
    EXPECT_TRUE(table.asTable().at("f").isFloat());
}

TEST(Value, TableKeepsInsertionOrder) {
    ValueTable t;
    t.set("zeta", 1);
    t.set("alpha", 2);
    t.set("mid", 3);
    t.set("alpha", 20);  // an existing key keeps its place
    // Joins the keys in iteration order, with a space after each one, which is why the expected
    // texts end in a space.
    auto keys = [](const ValueTable& table) {
        std::string s;
        for (const auto& [k, v] : table) s += k + " ";
        return s;
    };
    EXPECT_EQ(keys(t), "zeta alpha mid ");
    EXPECT_EQ(t.at("alpha").asInt(), 20);
    // erase() reports whether the key was there, so the second call returns false and leaves the
    // table as it is.
    EXPECT_TRUE(t.erase("zeta"));
    EXPECT_FALSE(t.erase("zeta"));
    t.set("zeta", 100);  // back in, now last
    EXPECT_EQ(keys(t), "alpha mid zeta ");
    EXPECT_EQ(t.size(), 3u);
    // A missing key can be handled in two ways: find() returns a null pointer to test for, while
    // at() throws.
    EXPECT_EQ(t.find("nope"), nullptr);
    EXPECT_FALSE(t.has("nope"));
    EXPECT_THROW((void)t.at("nope"), ValueError);
    // Built from a list the first setting decides the place, the last the value.
    ValueTable init{{"b", 1}, {"a", 2}, {"b", 3}};
    EXPECT_EQ(keys(init), "b a ");
    EXPECT_EQ(init.at("b").asInt(), 3);
    EXPECT_EQ(Value(init).toString(), "{\"b\": 3, \"a\": 2}");
}

TEST(Value, CopiesAreDeepAndMovedFromValuesStayUsable) {
    Value original = ValueList{1, ValueTable{{"inner", ValueList{"x"}}}, "s"};
    const std::string before = original.toQuoted();
    Value copy = original;
    Value assigned;
    assigned = original;
    // Changes a list two levels down in the copy. If copies shared nested storage, the "y" would
    // also show up in the original, whose text is compared with the one saved before.
    copy.asList()[1].asTable().find("inner")->asList().push_back("y");
    copy.asList().push_back(Value(9));
    assigned.asList().clear();
    EXPECT_EQ(original.toQuoted(), before);
    EXPECT_EQ(copy.toQuoted(), "[1, {\"inner\": [\"x\", \"y\"]}, \"s\", 9]");
    EXPECT_TRUE(assigned.asList().empty());
    // Self-assignment keeps the value.
    Value& alias = original;
    original = alias;
    EXPECT_EQ(original.toQuoted(), before);
    // Assigning from an element of oneself.
    Value nested = ValueList{ValueList{1, 2}};
    // The source lives inside the value being overwritten. An assignment that released its old
    // content first would then read a destroyed element; [[1, 2]] has to become [1, 2].
    nested = nested[0];
    EXPECT_EQ(nested.toQuoted(), "[1, 2]");
    nested = ValueList{ValueTable{{"k", "v"}}};
    // The same hazard with move assignment: the element must be taken out before the list holding
    // it is released.
    nested = std::move(nested.asList()[0]);
    EXPECT_EQ(nested.toQuoted(), "{\"k\": \"v\"}");

    // A value that was moved from is empty, and every operation on it still works.
    for (Value source : {Value(ValueList{1, 2}), Value(ValueTable{{"k", 1}}), Value("text")}) {
        // Two moves are covered, construction here and assignment below. The loop variable is a
        // copy of the list entry, because entries of an initializer list are const and could not
        // be moved from.
        Value moved = std::move(source);
        EXPECT_FALSE(moved.isNone());
        Value again;
        again = std::move(moved);
        EXPECT_NO_THROW({
            Value copyOfEmpty = moved;  // NOLINT: reading a moved-from value on purpose
            (void)copyOfEmpty.toString();
            (void)moved.size();
            (void)(moved == copyOfEmpty);
        });
        // Being moved from resets the kind to None as well as dropping the content, so a former
        // list does not linger as an empty list.
        EXPECT_TRUE(moved.isNone());
        EXPECT_EQ(moved.size(), 0u);
        moved = ValueList{3};  // and it can be reused
        EXPECT_EQ(moved.toString(), "[3]");
        EXPECT_FALSE(again.isNone());
    }
}

// A handle inside a value refers to an object without keeping it alive. Copies of the value go on
// naming the same object, and all of them see its destruction.
TEST_F(ValueTest, ObjectHandlesInsideValues) {
    eng::GameObject* o = engine().CreateObject("Hero");
    Value v = ObjectRef(o);
    Value list = ValueList{v, Value(ObjectRef())};
    Value copy = list;
    EXPECT_EQ(copy[0].asObject().get(), o);
    EXPECT_EQ(copy[0], list[0]) << "copies name the same object";
    EXPECT_EQ(v.toString(), "Hero");
    // An object prints its bare name on its own but a quoted name inside a list, as strings do;
    // the empty handle prints null.
    EXPECT_EQ(list.toString(), "[\"Hero\", null]");
    // The handles read null right after this call, with no engine step between, so the checks that
    // need the living object come first.
    engine().Destroy(o);
    EXPECT_EQ(v.toString(), "null");
    EXPECT_EQ(copy[0].asObject().get(), nullptr);
    // Two handles to the same destroyed object stay equal. Equality can't rest on the printed text
    // or the pointer alone, since the gone handle and the empty one both print null but differ.
    EXPECT_EQ(copy[0], list[0]);
    EXPECT_NE(copy[0], copy[1]) << "a gone handle is not the empty handle";
}

// toString() leaves a top-level string bare and prints None as nothing, while toQuoted() quotes
// and escapes the one and writes none for the other. Inside lists and tables both use the quoted
// form, so the two texts are the same there.
TEST(Value, PrintedForm) {
    struct Case {
        Value v;
        const char* text;    // toString
        const char* quoted;  // toQuoted
    };
    const Case cases[] = {
        {Value(), "", "none"},
        {Value(true), "true", "true"},
        {Value(false), "false", "false"},
        {Value(42), "42", "42"},
        {Value(int64_t{-9000000000}), "-9000000000", "-9000000000"},
        {Value(2.5f), "2.5", "2.5"},
        {Value(0.1f), "0.1", "0.1"},
        {Value(1.0f / 3.0f), "0.33333334", "0.33333334"},
        {Value(3.0f), "3", "3"},
        {Value(1e20f), "1e+20", "1e+20"},
        {Value(std::numeric_limits<float>::quiet_NaN()), "nan", "nan"},
        {Value(-std::numeric_limits<float>::infinity()), "-inf", "-inf"},
        {Value("plain"), "plain", "\"plain\""},
        {Value("say \"hi\"\n\\\t\x01"), "say \"hi\"\n\\\t\x01", "\"say \\\"hi\\\"\\n\\\\\\t\\u0001\""},
        {Value(""), "", "\"\""},
        {Value(Vec3{1, -2.5f, 0}), "(1, -2.5, 0)", "(1, -2.5, 0)"},
        {Value(ObjectRef()), "null", "null"},
        {Value(ValueList{}), "[]", "[]"},
        {Value(ValueList{1, "a", Value(), 0.5f, ValueList{true}}), "[1, \"a\", none, 0.5, [true]]",
         "[1, \"a\", none, 0.5, [true]]"},
        {Value(ValueTable{}), "{}", "{}"},
        {Value(ValueTable{{"k", "v"}, {"n", 1}, {"q\"", Vec3{0, 1, 2}}}),
         "{\"k\": \"v\", \"n\": 1, \"q\\\"\": (0, 1, 2)}", "{\"k\": \"v\", \"n\": 1, \"q\\\"\": (0, 1, 2)}"},
    };
    for (const auto& c : cases) {
        // The quoted form labels the case because it is not blank even for None and the empty
        // string.
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(c.v.toString(), c.text);
        EXPECT_EQ(c.v.toQuoted(), c.quoted);
    }
    // Every float prints as the shortest text that reads back to the same float.
    for (float f : {0.1f, 1.0f / 3.0f, 123456.789f, 1e-7f, 3.4028235e38f, -0.015625f, 16777217.0f}) {
        std::string s = Value(f).toString();
        // Compares with the stored float, not the literal: 16777217 has no exact float and is held
        // as 16777216. 3.4028235e38 is the largest finite float, so text rounded upwards could
        // read back as infinity.
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
    }
}

// Lists compare by length, order and elements, tables by their values too. Different kinds are
// unequal even when they look alike, as "1" and 1 do, or None and false.
TEST(Value, Equality) {
    EXPECT_EQ(Value(ValueList{1, "a"}), Value(ValueList{1, "a"}));
    EXPECT_NE(Value(ValueList{1, "a"}), Value(ValueList{"a", 1}));
    EXPECT_NE(Value(ValueList{1}), Value(ValueList{1, 1}));
    EXPECT_EQ(Value(ValueTable{{"a", 1}}), Value(ValueTable{{"a", 1}}));
    EXPECT_NE(Value(ValueTable{{"a", 1}}), Value(ValueTable{{"a", 2}}));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value(), Value(false));
    EXPECT_EQ(Value(), Value(nullptr));
    EXPECT_EQ(Value(Vec3{1, 2, 3}), Value(Vec3{1, 2, 3}));
}

}  // namespace
