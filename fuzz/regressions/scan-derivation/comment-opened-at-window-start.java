/return{/
