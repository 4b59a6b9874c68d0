// tests/shell/FakeFxlink.cpp — a stand-in adapter library for the loader's tests: it exports
// the four entry points by name (the partial build leaves out "CreateStdStreamingParams").
// The entry points are never called; only their presence is tested.
extern "C" {

__attribute__((visibility("default"))) int CreatePluginEngine()
{
    return 1;
}
__attribute__((visibility("default"))) int CreatePluginEngineEditor()
{
    return 2;
}
__attribute__((visibility("default"))) int CreatePluginEnumerator()
{
    return 3;
}
#ifndef FAKE_FXLINK_PARTIAL
__attribute__((visibility("default"))) int CreateStdStreamingParams()
{
    return 4;
}
#endif
}
