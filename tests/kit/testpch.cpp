// Only here to compile the test programs' precompiled headers once.
int main()
{
    return 0;
}
