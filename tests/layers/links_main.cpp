// The programs that link one layer's library whole; linking them is the check, they do nothing.
int main()
{
  return 0;
}
