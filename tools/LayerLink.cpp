// Never run: linked with every object of one game folder and the folders below it, so that
// the build fails on a call up the layer order.
int main()
{
    return 0;
}
