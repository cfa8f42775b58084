void main() {}
/** d */
int x;
