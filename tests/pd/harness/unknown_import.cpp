// An external that imports a Pd function the harness does not have: the
// harness must refuse it by that name before calling its setup.
extern "C" void class_addcreator();

extern "C" __attribute__((visibility("default"))) void zygomix_setup()
{
    class_addcreator();
}
