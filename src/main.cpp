// Process entry of the game. For now it only starts and stops cleanly; the
// framework's frame loop takes over once it exists.
int main(int, char**)
{
    return 0;
}
