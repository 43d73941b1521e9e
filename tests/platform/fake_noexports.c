/* A library that is not a probe: it lacks both exports. */
__attribute__((visibility("default"))) int NotAProbe(void)
{
    return 0;
}
