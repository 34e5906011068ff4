Pexscript v1.0
labe
page
label(
tbox(
selecter(1,2,)
colour(1)
check("n",1,2,3,"c","on")
list("n",1,2,3,4)
list("n",1,2,3,4,
image(1,2,3,4,"
files(
files(,
files("
html
