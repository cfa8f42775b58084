/** d */
;
void main() {}
