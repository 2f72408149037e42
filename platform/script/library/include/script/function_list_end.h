// Ends one expansion of the function-list X-macros.
#undef FN_METHOD
#undef FN_PATCHED
#undef FN_TWIN
#undef FN_REPLACED
#undef FN_STUB
#undef FN_PATCHED_STUB
#undef FN_RAW
#undef FN_SLOT
#undef FN_DECLARE
#undef FN_DEFINE_BODIES
#undef FN_TABLE_ENTRIES
#undef FN_STUB_ENTRIES
#undef FN_NAMED_ENTRIES
