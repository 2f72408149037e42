// The typed functions of the mscorlib module's function list (functions.inc): the class
// library's operations as script code reaches them at guest addresses. Each forwards to the
// managed runtime of the executable (player/managed).
#pragma once

#include <cstdint>

#include "player/managed/managed.h"
#include "script/method.h"

using script::Frame;
using script::gref;
using managed::ClassHandle;
using managed::DelegateRef;
using managed::ListEnumerator;
using managed::ListRef;
using managed::ObjectRef;
using managed::StringRef;

// System.Object
void Object_Ctor(Frame& f, ObjectRef self);
// The base version gives the name of the object's run-time class, whatever its fields hold. A null
// self raises the null-reference exception.
StringRef Object_ToString(Frame& f, ObjectRef self);
// The hash stands for the object's identity, not its contents. That fits Object_Equals: two
// separate objects with equal fields are unequal there and may hash differently.
int32_t Object_GetHashCode(Frame& f, ObjectRef self);
void Object_Finalize(Frame& f, ObjectRef self);
// Equal means the same object here, so a null other gives false. A null self raises the
// null-reference exception.
bool Object_Equals(Frame& f, ObjectRef self, ObjectRef other);
// Both sides may be null, and two nulls count as the same reference.
bool Object_ReferenceEquals(Frame& f, ObjectRef a, ObjectRef b);
ObjectRef Object_MemberwiseClone(Frame& f, ObjectRef self);
// Nulls are allowed on both sides: two nulls are equal, and a single null equals nothing else. The
// frame is needed to call a's own Equals.
bool Object_EqualsStatic(Frame& f, ObjectRef a, ObjectRef b);

// System.String
StringRef String_ToString(Frame& f, StringRef self);
int32_t String_GetHashCode(Frame& f, StringRef self);
// A null other or an object of another class gives false; a null self raises the null-reference
// exception.
bool String_EqualsObject(Frame& f, StringRef self, ObjectRef other);
StringRef String_Concat2(Frame& f, StringRef a, StringRef b);
StringRef String_Concat3(Frame& f, StringRef a, StringRef b, StringRef c);
StringRef String_Concat4(Frame& f, StringRef a, StringRef b, StringRef c, StringRef d);
StringRef String_ConcatObject1(Frame& f, ObjectRef a);
StringRef String_ConcatObject2(Frame& f, ObjectRef a, ObjectRef b);
StringRef String_ConcatObject3(Frame& f, ObjectRef a, ObjectRef b, ObjectRef c);
StringRef String_ConcatObject4(Frame& f, ObjectRef a, ObjectRef b, ObjectRef c, ObjectRef d);
// A null array raises the argument exception, and an empty one gives the empty string.
StringRef String_ConcatObjectArray(Frame& f, managed::Array<ObjectRef> parts);
StringRef String_ConcatStringArray(Frame& f, managed::Array<StringRef> parts);
// Both operators and String_EqualsStatic share one comparison and raise nothing for null
// themselves, unlike String_EqualsString and String_EqualsObject, which raise for a null self.
bool String_OpEquality(Frame& f, StringRef a, StringRef b);
bool String_OpInequality(Frame& f, StringRef a, StringRef b);
bool String_EqualsStatic(Frame& f, StringRef a, StringRef b);
bool String_EqualsString(Frame& f, StringRef self, StringRef other);
bool String_IsNullOrEmpty(Frame& f, StringRef s);
int32_t String_GetLength(Frame& f, StringRef self);
char16_t String_GetChars(Frame& f, StringRef self, int32_t index);
StringRef String_Substring1(Frame& f, StringRef self, int32_t start);
StringRef String_Substring2(Frame& f, StringRef self, int32_t start, int32_t length);
StringRef String_Format1(Frame& f, StringRef format, ObjectRef a);
StringRef String_Format2(Frame& f, StringRef format, ObjectRef a, ObjectRef b);
StringRef String_Format3(Frame& f, StringRef format, ObjectRef a, ObjectRef b, ObjectRef c);

// Primitives
StringRef Int32_ToString(Frame& f, uint32_t value_address);
// The instance methods of the primitives get the guest address at which the value lies, not the
// value. Address zero raises the null-reference exception.
int32_t Int32_GetHashCode(Frame& f, uint32_t value_address);
bool Int32_Equals(Frame& f, uint32_t value_address, ObjectRef other);
int32_t Int32_Parse(Frame& f, StringRef text);
StringRef UInt32_ToString(Frame& f, uint32_t value_address);
StringRef Single_ToString(Frame& f, uint32_t value_address);
StringRef Boolean_ToString(Frame& f, uint32_t value_address);
StringRef Char_ToString(Frame& f, uint32_t value_address);
// This static form gets the character itself, so there is no address to test.
StringRef Char_ToStringStatic(Frame& f, char16_t c);
// The Boxed functions take the box object, not the address of the value inside it. An address
// meant for Int32_ToString would be misread here as an object.
StringRef Boxed_ToString(Frame& f, ObjectRef self);
int32_t Boxed_GetHashCode(Frame& f, ObjectRef self);
bool Boxed_Equals(Frame& f, ObjectRef self, ObjectRef other);

// System.Math
int32_t Math_AbsInt(Frame& f, int32_t v);
float Math_AbsFloat(Frame& f, float v);
double Math_AbsDouble(Frame& f, double v);
int32_t Math_MinInt(Frame& f, int32_t a, int32_t b);
int32_t Math_MaxInt(Frame& f, int32_t a, int32_t b);
float Math_MinFloat(Frame& f, float a, float b);
float Math_MaxFloat(Frame& f, float a, float b);
double Math_Floor(Frame& f, double v);
double Math_Ceiling(Frame& f, double v);
double Math_Round(Frame& f, double v);
double Math_Sqrt(Frame& f, double v);
double Math_Pow(Frame& f, double x, double y);
double Math_Sin(Frame& f, double v);
double Math_Cos(Frame& f, double v);
double Math_Atan2(Frame& f, double y, double x);

// Helpers of the scripting runtime
ObjectRef Runtime_NewObject(Frame& f, ClassHandle cls);
// The class is that of the elements, not of the array, and the result is the new array's guest
// address.
uint32_t Runtime_NewArray(Frame& f, ClassHandle element_class, int32_t length);
void Runtime_ThrowByToken(Frame& f, uint32_t token, uint32_t return_address);
void Runtime_ClassInit(Frame& f, ClassHandle cls);
// As in .NET, a mismatch raises the invalid-cast exception here, while Runtime_IsInstance answers
// it with null, so that result needs a null test before use.
ObjectRef Runtime_CastClass(Frame& f, ObjectRef object, ClassHandle cls);
ObjectRef Runtime_IsInstance(Frame& f, ObjectRef object, ClassHandle cls);
// The value is read from guest memory at value_address, so cls has to describe what lies there.
ObjectRef Runtime_Box(Frame& f, ClassHandle cls, uint32_t value_address);
// Gives the guest address of the value inside the box, not a copy. The caller loads from it, and a
// write through it would change the box.
uint32_t Runtime_Unbox(Frame& f, ObjectRef object, ClassHandle cls);
// This checks and stores nothing: the caller runs it before it writes the reference into the
// array. A null array raises the null-reference exception.
void Runtime_ArrayStoreCheck(Frame& f, uint32_t array, ObjectRef value);
int64_t Runtime_FloatToLong(Frame& f, double v);
double Runtime_DoubleRemainder(Frame& f, double a, double b);
// Makes sure the class is initialized before giving the address, so the caller needs no
// Runtime_ClassInit call of its own.
uint32_t Runtime_StaticFields(Frame& f, ClassHandle cls);
void Runtime_Throw(Frame& f, gref<managed::ExceptionObject> exception);
int32_t Runtime_CheckedFloatToInt32(Frame& f, double v);

// System.Array
int32_t Array_GetLength(Frame& f, uint32_t array);
// Indexes and count are in elements, not bytes.
void Array_Copy5(Frame& f, uint32_t source, int32_t source_index, uint32_t destination,
                 int32_t destination_index, int32_t count);
void Array_Copy3(Frame& f, uint32_t source, uint32_t destination, int32_t count);
// Sets count elements from index on to zero bits, which reads as null, 0 or false. A range outside
// the array raises the argument-out-of-range exception, a null array the argument exception.
void Array_Clear(Frame& f, uint32_t array, int32_t index, int32_t count);

// System.Exception
StringRef Exception_ToString(Frame& f, gref<managed::ExceptionObject> self);
// May give null: a message that is not set is handed over as it is, with no default text.
StringRef Exception_GetMessage(Frame& f, gref<managed::ExceptionObject> self);
// Sets the token from the object's class and leaves the message alone. Exception_CtorMessage does
// the same and then stores the message.
void Exception_Ctor(Frame& f, gref<managed::ExceptionObject> self);
void Exception_CtorMessage(Frame& f, gref<managed::ExceptionObject> self, StringRef message);

// System.Collections.Generic.List`1
void List_Ctor(Frame& f, ListRef self);
void List_CtorCapacity(Frame& f, ListRef self, int32_t capacity);
void List_Add(Frame& f, ListRef self, uint32_t item);
void List_Insert(Frame& f, ListRef self, int32_t index, uint32_t item);
// As in .NET, this takes out the first equal item and says whether there was one.
bool List_Remove(Frame& f, ListRef self, uint32_t item);
void List_RemoveAt(Frame& f, ListRef self, int32_t index);
void List_Clear(Frame& f, ListRef self);
bool List_Contains(Frame& f, ListRef self, uint32_t item);
// As in .NET, -1 means that the item is not in the list.
int32_t List_IndexOf(Frame& f, ListRef self, uint32_t item);
int32_t List_GetCount(Frame& f, ListRef self);
uint32_t List_GetItem(Frame& f, ListRef self, int32_t index);
void List_SetItem(Frame& f, ListRef self, int32_t index, uint32_t item);
ListEnumerator List_GetEnumerator(Frame& f, ListRef self);
uint32_t List_ToArray(Frame& f, ListRef self);
int32_t List_GetCapacity(Frame& f, ListRef self);
bool ListEnumerator_MoveNext(Frame& f, gref<ListEnumerator> self);
uint32_t ListEnumerator_GetCurrent(Frame& f, gref<ListEnumerator> self);
void ListEnumerator_Dispose(Frame& f, gref<ListEnumerator> self);

// Delegates
void Delegate_Ctor(Frame& f, DelegateRef self, ObjectRef target, uint32_t method);
// Delegates in .NET do not change once made. Combine and Remove hand back the resulting delegate,
// and the caller has to store it for the change to take effect.
DelegateRef Delegate_Combine(Frame& f, DelegateRef a, DelegateRef b);
DelegateRef Delegate_Remove(Frame& f, DelegateRef source, DelegateRef value);
// Gets the raw registers instead of typed arguments, since their number and types depend on the
// signature of the delegate being invoked.
void MulticastDelegate_Invoke(PPCContext& ctx, uint8_t* base);
bool Delegate_Equals(Frame& f, DelegateRef self, ObjectRef other);
int32_t Delegate_GetHashCode(Frame& f, DelegateRef self);
bool Delegate_OpEquality(Frame& f, DelegateRef a, DelegateRef b);
bool Delegate_OpInequality(Frame& f, DelegateRef a, DelegateRef b);

// System.Collections.Generic.Stack`1 (the list's layout)
void Stack_Ctor(Frame& f, ListRef self);
// The item goes to the list's end, where Stack_Pop and Stack_Peek look, so list index 0 is the
// bottom of the stack.
void Stack_Push(Frame& f, ListRef self, uint32_t item);
// An empty stack raises the invalid-operation exception, here and in Stack_Peek, so a caller that
// may meet one tests Stack_GetCount first.
uint32_t Stack_Pop(Frame& f, ListRef self);
uint32_t Stack_Peek(Frame& f, ListRef self);
int32_t Stack_GetCount(Frame& f, ListRef self);

// System.Collections.Hashtable
using managed::HashtableEnumeratorRef;
using managed::HashtableRef;
void Hashtable_Ctor(Frame& f, HashtableRef self);
ObjectRef Hashtable_GetItem(Frame& f, HashtableRef self, ObjectRef key);
void Hashtable_SetItem(Frame& f, HashtableRef self, ObjectRef key, ObjectRef value);
// In .NET a key that is already present raises the argument exception here, while
// Hashtable_SetItem replaces its value.
void Hashtable_Add(Frame& f, HashtableRef self, ObjectRef key, ObjectRef value);
bool Hashtable_ContainsKey(Frame& f, HashtableRef self, ObjectRef key);
bool Hashtable_Contains(Frame& f, HashtableRef self, ObjectRef key);
void Hashtable_Remove(Frame& f, HashtableRef self, ObjectRef key);
void Hashtable_Clear(Frame& f, HashtableRef self);
int32_t Hashtable_GetCount(Frame& f, HashtableRef self);
HashtableEnumeratorRef Hashtable_GetEnumerator(Frame& f, HashtableRef self);
bool HashtableEnumerator_MoveNext(Frame& f, HashtableEnumeratorRef self);
// A .NET enumerator starts before the first entry, so MoveNext has to return true before the
// current item, key, value or entry is read, and again after a reset.
ObjectRef HashtableEnumerator_GetCurrent(Frame& f, HashtableEnumeratorRef self);
void HashtableEnumerator_Reset(Frame& f, HashtableEnumeratorRef self);
ObjectRef HashtableEnumerator_GetKey(Frame& f, HashtableEnumeratorRef self);
ObjectRef HashtableEnumerator_GetValue(Frame& f, HashtableEnumeratorRef self);
ObjectRef HashtableEnumerator_GetEntry(Frame& f, HashtableEnumeratorRef self);

// System.String's padding with blanks to a total width (a text as long or longer is returned as
// it is; a negative width raises the argument-out-of-range exception)
StringRef String_PadLeft(Frame& f, StringRef self, int32_t total_width);
// The blanks follow the text: "ab" at width 5 becomes "ab" and three blanks. String_PadLeft puts
// the same three in front.
StringRef String_PadRight(Frame& f, StringRef self, int32_t total_width);

// System.Collections.ArrayList: a list object of the generic list's layout with System.Object
// items. Add gives the new item's index. ToArray(Type) copies the items into a new array of the
// class: for a value class each item is unboxed (a null item or a box of another class raises
// the invalid-cast exception), for a reference class each is stored with the array's type check;
// a null class raises the argument exception.
void ArrayList_Ctor(Frame& f, ListRef self);
int32_t ArrayList_Add(Frame& f, ListRef self, ObjectRef item);
uint32_t ArrayList_ToArrayType(Frame& f, ListRef self, ClassHandle type);
